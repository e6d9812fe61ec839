/*
 * Checks a web address and hands it to SDL or to a replacement launcher. Open runs Refusal first,
 * so a refused address reaches neither; the launcher is one process-wide value that SetLauncher
 * replaces.
 */
#include "services/UrlOpener.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/log/Log.h"

namespace {

UrlOpener::Launcher& CurrentLauncher() {
    // Empty until SetLauncher is called; Open takes an empty one to mean SDL_OpenURL.
    static UrlOpener::Launcher launcher;
    return launcher;
}

// `prefix` must be lower case, as only `text` is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

std::string UrlOpener::Refusal(std::string_view url) {
    if (url.empty()) return "the address is empty";
    // Characters a shell or a command line would give a meaning of their own,
    // whitespace and control characters have no place in an address we open.
    constexpr std::string_view kForbidden = " \t\r\n\"'`$;|&<>\\(){}^*!";
    for (const char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return "it holds a control character";
        if (kForbidden.find(c) != std::string_view::npos) return std::string("it holds the character '") + c + "'";
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return "only http and https addresses are opened";
    // The host part ends at the first /, ? or #, or at the end of the address; a port or user name
    // stays in it.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == '@' || host.front() == ':' || host.front() == '.') return "it names no host";
    return {};
}

bool UrlOpener::Open(std::string_view url) {
    // A string_view need not end in a null, which SDL's C string does need.
    const std::string address(url);
    if (const std::string refused = Refusal(url); !refused.empty()) {
        engine::Log::Error("Refused to open the address \"{}\": {}", address, refused);
        return false;
    }
    const Launcher& launcher = CurrentLauncher();
    const bool opened = launcher ? launcher(address) : SDL_OpenURL(address.c_str()) == 0;
    if (!opened) engine::Log::Error("Could not open the address \"{}\": {}", address, launcher ? "" : SDL_GetError());
    return opened;
}

void UrlOpener::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }
