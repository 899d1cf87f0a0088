#pragma once
// The store page of the game, as a phone opens it for an update or a review: the address
// "market://details?id=" + the application identifier, handed to the desktop's opener
// (Application::OpenURL, an argument vector). Logged when nothing could open it.

#include <string>

namespace engine {

class StoreReview {
public:
    static std::string StorePageAddress();
    // True when the opener was started.
    static bool OpenStorePage();
    // A phone shows its in-app review sheet; here the store page opens.
    static bool RequestReview() { return OpenStorePage(); }
};

}  // namespace engine
