#pragma once

#include <functional>
#include <string>
#include <string_view>

// Opens a web address with the platform's address opener (the browser),
// never through a shell. Only absolute http and https addresses with a host
// are opened; anything else (another scheme such as file: or javascript:,
// an empty address, spaces, control characters or characters a shell would
// act on) is refused and logged.
class UrlOpener {
public:
    // Why `url` is refused; empty when it may be opened.
    [[nodiscard]] static std::string Refusal(std::string_view url);
    // Opens it unless refused; whether it was handed to the opener and it took it.
    static bool Open(std::string_view url);

    // Replaces the opener (tests); none restores SDL_OpenURL.
    using Launcher = std::function<bool(const std::string& url)>;
    static void SetLauncher(Launcher launcher);
};
