#pragma once
// Sharing the game: the share text, and the Android share sheet started through the bridge.

#include <string>

namespace platform {
class ShareBridge;
}

namespace menus {

inline constexpr const char* kShareMimeType = "text/plain";
inline constexpr const char* kShareSubject = "Try Zephiro game \n";
inline constexpr const char* kShareTextLead =
    "Get the Quillmaze Game from the link below. \nCheers\n\n";
inline constexpr const char* kShareChooserTitle = "Share your high score";
// What a desktop share says once it has put the share text on the clipboard.
inline constexpr const char* kShareCopiedNotice = "Link copied to the clipboard";

// The share text: the fixed lead followed directly by the store-page address.
std::string shareText(const std::string& storeUrl);

// Builds an ACTION_SEND intent of type "text/plain" with the subject and the share text, wraps
// it in a chooser titled "Share your high score" and starts it from the current activity. The
// static fields are read from the Intent class each time they are needed. Returns false, having
// stopped at once, when a call of the bridge fails.
bool startAndroidShare(platform::ShareBridge& bridge, const std::string& storeUrl);

}  // namespace menus
