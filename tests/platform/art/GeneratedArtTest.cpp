// The pictures drawn by the build's art generator: what the game's data asks for is there and
// decodes at the size the game lays it out, the figures stand where their pivot says, the
// customers take a tint, and two runs give the same bytes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/resources/Texture.h"
#include "support/Process.h"

namespace fs = std::filesystem;
using engine::Texture;

namespace {

// The generator and its pictures come from the build tree, while the data tables are read from the
// source tree.
const fs::path kGenerator = fs::path(IDLEMART_BINARY_DIR) / "tools" / "idlemart-artgen";
const fs::path kBuildAssets = fs::path(IDLEMART_BINARY_DIR) / "assets";
const fs::path kGameData = fs::path(IDLEMART_SOURCE_DIR) / "assets" / "Data";

// A file that cannot be opened gives an empty string, so a missing picture shows up later as a
// decoding failure or a byte difference.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::shared_ptr<Texture> LoadPicture(const std::string& name) {
    const std::string bytes = ReadFile(kBuildAssets / (name + ".png"));
    std::string error;
    auto texture = Texture::Decode(
        name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, error);
    // Records the failure but still returns, so callers have to check for null before they use the
    // picture.
    EXPECT_TRUE(texture) << name << ": " << error;
    return texture;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};
// Reads four bytes per pixel in the order r, g, b, a, and steps between rows by the pitch, which
// may be wider than the visible row. The coordinates are not checked, so callers must stay inside
// the picture.
Rgba PixelAt(const Texture& t, int x, int y) {
    const auto* row =
        static_cast<const std::uint8_t*>(t.surface()->pixels) + y * t.surface()->pitch;
    return {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
}

// The rows of a data file (comments dropped, quoted fields kept whole) by header name.
std::vector<std::map<std::string, std::string>> ReadTable(const fs::path& path) {
    std::vector<std::map<std::string, std::string>> rows;
    std::istringstream in(ReadFile(path));
    std::vector<std::string> header;
    std::string line;
    while (std::getline(in, line)) {
        // Files with Windows line ends would otherwise carry a "\r" in the last column's name and
        // values.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // Starts with one empty field, so a line without commas still yields one value.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (char ch : line) {
            // Quotes only switch the mode and are not kept: x,"a,b",y becomes the three fields x /
            // a,b / y. Since lines are split first, a quoted field cannot run over a line end.
            if (ch == '"')
                quoted = !quoted;
            else if (ch == ',' && !quoted)
                fields.emplace_back();
            else
                fields.back() += ch;
        }
        // The first line that is neither empty nor a comment names the columns.
        if (header.empty()) {
            header = fields;
            continue;
        }
        std::map<std::string, std::string> row;
        // A row shorter than the header just lacks the last keys, and at() then throws for them;
        // surplus fields are dropped.
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i)
            row[header[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

// Returns one part more than there are separators, so "a;b" gives two parts, and text ending in a
// separator gives an empty last part that callers may need to skip.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts(1);
    for (char ch : text) {
        if (ch == by)
            parts.emplace_back();
        else
            parts.back() += ch;
    }
    return parts;
}

// Every figure's picture names: the standing picture and the animator's frames.
std::vector<std::string> FrameNames(const std::string& base, const std::string& action) {
    // The order matters: the pivot test addresses these nine names by index, from 0 for the
    // standing picture to 8 for the second action frame.
    std::vector<std::string> names = {base, base + "_idle_0", base + "_idle_1"};
    for (int i = 0; i < 4; ++i)
        names.push_back(base + "_walk_" + std::to_string(i));
    names.push_back(base + "_" + action + "_0");
    names.push_back(base + "_" + action + "_1");
    return names;
}

struct Figure {
    std::string base;    // "Sprites/customer_0"
    std::string action;  // "pay" or "sell"
    // Both are 0 for figures taken from the build's list, which holds names without sizes.
    int width, height;   // the game's layout size of the figure
    bool tinted;
};

// The figures the game's data names, sized as the shop floor lays them out.
std::vector<Figure> FiguresOfTheGameData() {
    std::vector<Figure> figures;
    for (const auto& row : ReadTable(kGameData / "customers.csv"))
        figures.push_back({row.at("sprite"), "pay", 90, 150, true});
    // This table holds bare names, so the folder is added here; the customers' "sprite" column is
    // used as it stands.
    for (const auto& row : ReadTable(kGameData / "workers.csv"))
        figures.push_back({"Sprites/" + row.at("name"), "sell", 110, 170, false});
    return figures;
}

// Every figure the generator drew (a name with idle frames), from the build's list of names.
std::vector<Figure> FiguresOfTheBuild() {
    // A set makes the lookups of related frame names below cheap and gives the figures a stable
    // order.
    std::set<std::string> names;
    for (const std::string& line :
         Split(ReadFile(fs::path(IDLEMART_BINARY_DIR) / "tools" / "artgen-pictures.txt"), '\n'))
        names.insert(line);
    std::vector<Figure> figures;
    for (const std::string& name : names) {
        // Keeps base names alone: "X" passes if "X_idle_0" is listed, whereas "X_idle_0" itself
        // would need "X_idle_0_idle_0".
        if (!names.count(name + "_idle_0")) continue;
        // A "pay" frame is what marks a customer; every other figure is treated as a worker with
        // "sell" frames.
        const bool customer = names.count(name + "_pay_0") > 0;
        figures.push_back({name, customer ? "pay" : "sell", 0, 0, customer});
    }
    return figures;
}

// All three tables are needed, so the test that reads them is skipped if one is absent.
bool HaveGameData() {
    return fs::exists(kGameData / "customers.csv") && fs::exists(kGameData / "workers.csv") &&
           fs::exists(kGameData / "mart_items.csv");
}

// Keys are paths relative to the root, which lets the trees of two runs be compared name by name.
std::map<std::string, std::string> FilesBelow(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).string()] = ReadFile(entry.path());
    }
    return files;
}

class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the X's in place, so it needs a writable buffer and not a literal.
        std::string pattern = (fs::temp_directory_path() / "artgen-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form does not throw on a failed removal, which matters inside a
        // destructor.
        fs::remove_all(path, ec);
    }
    fs::path path;
};

}  // namespace

TEST(GeneratedArt, EveryPictureTheGameDataNamesDecodesAtItsLayoutSize) {
    if (!HaveGameData()) GTEST_SKIP() << "no game data files in " << kGameData;
    const auto figures = FiguresOfTheGameData();
    ASSERT_GE(figures.size(), 2u);
    for (const Figure& f : figures) {
        for (const std::string& name : FrameNames(f.base, f.action)) {
            auto t = LoadPicture(name);
            // Stops here on a missing picture, because the size checks dereference it.
            ASSERT_TRUE(t) << name;
            EXPECT_EQ(t->width(), f.width) << name;
            EXPECT_EQ(t->height(), f.height) << name;
        }
    }
    int decorations = 0;
    for (const auto& row : ReadTable(kGameData / "mart_items.csv")) {
        // One cell may name several pictures, separated by semicolons.
        for (const std::string& object : Split(row.at("pnObjects"), ';')) {
            auto t = LoadPicture("Sprites/" + object);
            ASSERT_TRUE(t) << object;
            EXPECT_GT(t->width(), 0);
            ++decorations;
        }
    }
    // Without this, a table with no rows would pass with nothing checked.
    EXPECT_GT(decorations, 0);
}

TEST(GeneratedArt, IconsAndSharedPicturesDecode) {
    struct Case {
        const char* name;
        int width, height;
    };
    const Case cases[] = {{"icon", 256, 256},
                          {"icon_notification", 96, 96},
                          {"Sprites/shop_background", 1080, 1920},
                          {"Sprites/counter", 200, 120},
                          {"Sprites/jar_purple", 160, 160},
                          {"Sprites/jar_gold", 160, 160},
                          {"Sprites/coin", 64, 64},
                          {"Sprites/fx_crit_burst", 192, 192},
                          {"Sprites/ui_panel", 96, 96},
                          {"Sprites/ui_button", 96, 96}};
    for (const Case& c : cases) {
        auto t = LoadPicture(c.name);
        ASSERT_TRUE(t) << c.name;
        EXPECT_EQ(t->width(), c.width) << c.name;
        EXPECT_EQ(t->height(), c.height) << c.name;
    }
    // The background covers the whole canvas: nothing shows through it.
    auto bg = LoadPicture("Sprites/shop_background");
    ASSERT_TRUE(bg);
    // A sample is enough: steps of 37 and 41 over 1080 x 1920 give 52 rows of 27 points, 1404 in
    // all.
    for (int y = 0; y < bg->height(); y += 37)
        for (int x = 0; x < bg->width(); x += 41)
            ASSERT_EQ(PixelAt(*bg, x, y).a, 255) << x << "," << y;
}

// The game shows a figure standing on its pivot at the bottom centre, so the feet must touch
// the bottom rows and the figure must be centred; and every frame of a clip must move.
TEST(GeneratedArt, FiguresStandOnTheirPivotAndTheirFramesMove) {
    const auto figures = FiguresOfTheBuild();
    // A fixed count, so figures that drop out of the list are noticed; adding one means changing
    // it here and in the tint test.
    ASSERT_EQ(figures.size(), 10u);  // four customers, six workers
    for (const Figure& f : figures) {
        std::vector<std::shared_ptr<Texture>> frames;
        for (const std::string& name : FrameNames(f.base, f.action))
            frames.push_back(LoadPicture(name));
        for (std::size_t k = 0; k < frames.size(); ++k) {
            const Texture& t = *frames[k];
            // Start values that no pixel can produce: a frame with nothing opaque keeps lowest at
            // -1 and fails the first check below.
            int lowest = -1, left = t.width(), right = -1;
            for (int y = 0; y < t.height(); ++y) {
                for (int x = 0; x < t.width(); ++x) {
                    // Faint pixels do not count towards the outline, so a soft edge or a
                    // translucent area cannot stand in for the feet.
                    if (PixelAt(t, x, y).a < 200) continue;
                    lowest = std::max(lowest, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            // Rows count downwards, so in a picture 150 high the lowest solid pixel must be in row
            // 140 or below.
            EXPECT_GE(lowest, t.height() - 10) << f.base << " frame " << k;
            EXPECT_GT(left, 0) << f.base << " frame " << k << " is cut at the left";
            EXPECT_LT(right, t.width() - 1) << f.base << " frame " << k << " is cut at the right";
            // Only the standing picture has to be centred, as moving frames may lean or reach out.
            // At a width of 90 the middle is 45, so the midpoint of left and right may lie between
            // 39 and 51.
            if (k == 0) {
                EXPECT_NEAR((left + right) / 2.0, t.width() / 2.0, 6) << f.base;
            }
        }
        // Frames: 0 standing, 1-2 idle, 3-6 walk, 7-8 action; neighbours in a clip differ.
        const auto differs = [](const Texture& a, const Texture& b) {
            // The byte count comes from the first picture alone, so both must have the same pitch
            // and height, as frames of one figure are expected to.
            return std::memcmp(a.surface()->pixels, b.surface()->pixels,
                               static_cast<std::size_t>(a.surface()->pitch) * a.height()) != 0;
        };
        // Besides neighbours, 3 and 5 compare walk frames two steps apart, and 1 and 7 make sure
        // the action is not just the idle picture. The first pair is spelt out so that the type of
        // the list can be deduced.
        for (auto [a, b] : {std::pair{1, 2}, {3, 4}, {4, 5}, {5, 6}, {3, 5}, {7, 8}, {1, 7}})
            EXPECT_TRUE(differs(*frames[a], *frames[b])) << f.base << " frames " << a << "," << b;
    }
}

// A tint multiplies the picture's colours: customers are drawn in near-greys so the tint
// decides their colour, while workers wear colours of their own.
TEST(GeneratedArt, CustomersAreLightGreysForTheTintWorkersAreColoured) {
    const auto figures = FiguresOfTheBuild();
    ASSERT_EQ(figures.size(), 10u);  // four customers, six workers
    for (const Figure& f : figures) {
        auto t = LoadPicture(f.base);
        ASSERT_TRUE(t);
        double saturation = 0, lightness = 0;
        int opaque = 0;
        for (int y = 0; y < t->height(); ++y) {
            for (int x = 0; x < t->width(); ++x) {
                const Rgba p = PixelAt(*t, x, y);
                // Edge pixels are partly transparent and would blur the averages, so just the
                // nearly opaque ones are measured.
                if (p.a < 250) continue;
                // Saturation here is the plain spread between the strongest and weakest channel,
                // and lightness is their midpoint. For (200, 210, 220) that is 20/255 = 0.08 and
                // 420/510 = 0.82.
                const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
                saturation += (hi - lo) / 255.0;
                lightness += (hi + lo) / 510.0;
                ++opaque;
            }
        }
        // Also keeps the divisions below from dividing by zero.
        ASSERT_GT(opaque, 1000) << f.base;
        saturation /= opaque;
        lightness /= opaque;
        // A tint can only darken, so customers must be light as well as grey; for workers just the
        // colour is checked.
        if (f.tinted) {
            EXPECT_LT(saturation, 0.06) << f.base;
            EXPECT_GT(lightness, 0.7) << f.base;
        } else {
            EXPECT_GT(saturation, 0.15) << f.base;
        }
    }
}

// A nine-slice background stretches its middle rows and columns: they must be alike.
TEST(GeneratedArt, PanelBackgroundsHaveUniformMiddleSlices) {
    for (const char* name : {"Sprites/ui_panel", "Sprites/ui_button"}) {
        auto t = LoadPicture(name);
        ASSERT_TRUE(t);
        // On pictures 96 wide and high this leaves the middle 32 to 63 to be stretched.
        const int border = 32;
        for (int y = 0; y < t->height(); ++y) {
            for (int x = border; x < t->width() - border; ++x) {
                // Each pixel is held against the first middle column of its row. All rows take
                // part, because the top and bottom edges stretch sideways too.
                const Rgba a = PixelAt(*t, border, y), b = PixelAt(*t, x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                    << name << " row " << y << " changes at column " << x;
            }
        }
        // The same check turned round: the side edges stretch downwards, so all columns take part.
        for (int y = border; y < t->height() - border; ++y) {
            for (int x = 0; x < t->width(); ++x) {
                const Rgba a = PixelAt(*t, x, border), b = PixelAt(*t, x, y);
                ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                    << name << " column " << x << " changes at row " << y;
            }
        }
    }
}

TEST(GeneratedArt, TwoRunsWriteTheSameBytesAndTheListNamesEveryPicture) {
    TempDir first, second;
    // Kept beside the output folder "a", not in it, so it is not counted among the generated
    // files.
    const fs::path list = first.path / "list.txt";
    ASSERT_EQ(
        RunProcess({kGenerator.string(), (first.path / "a").string(), "--list", list.string()})
            .exitCode,
        0);
    // This run gets no list, so asking for one must not change the pictures either.
    ASSERT_EQ(RunProcess({kGenerator.string(), (second.path / "a").string()}).exitCode, 0);
    const auto a = FilesBelow(first.path / "a"), b = FilesBelow(second.path / "a");
    ASSERT_GT(a.size(), 50u);
    // Equal counts, together with finding each name of the first run in the second, prove that
    // both wrote the same set of files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs between runs";
        // A name ending in ".tmp" would be a partly written file left behind.
        EXPECT_FALSE(name.ends_with(".tmp")) << name;
    }
    // The build's own pictures are those bytes too.
    for (const auto& [name, bytes] : a)
        EXPECT_TRUE(ReadFile(kBuildAssets / name) == bytes) << name;
    std::set<std::string> listed;
    // The list leaves out the extension, and the empty part after its last line end is skipped.
    for (const std::string& line : Split(ReadFile(list), '\n'))
        if (!line.empty()) listed.insert(line + ".png");
    std::set<std::string> written;
    for (const auto& [name, bytes] : a)
        written.insert(name);
    // Comparing whole sets catches both a picture missing from the list and a listed name that was
    // never written.
    EXPECT_EQ(listed, written);
}

TEST(GeneratedArt, GeneratorReportsAFolderItCannotWrite) {
    TempDir dir;
    const fs::path blocker = dir.path / "file";
    // The temporary stream closes at the end of the statement, so the file exists before the
    // generator runs. No folder can be made below a regular file, whatever the user's rights.
    std::ofstream(blocker) << "not a folder";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // Exit code 1 stands for output that cannot be written and 2 for a wrong command line. In the
    // second case the pictures can be written and just the sheet's path is blocked.
    const Case cases[] = {
        {{kGenerator.string(), (blocker / "assets").string()}, 1},
        {{kGenerator.string(), (dir.path / "ok").string(), "--sheet", (blocker / "s.png").string()},
         1},
        {{kGenerator.string()}, 2},
        {{kGenerator.string(), "a", "b"}, 2},
    };
    for (const Case& c : cases) {
        const ProcessResult r = RunProcess(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        // A failure must also say something, not just return a code.
        EXPECT_FALSE(r.output.empty());
    }
}
