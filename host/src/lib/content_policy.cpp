/*
 * Builds the content security policy for served pages and the script-src hash sources that admit a
 * page's inline scripts. inline_scripts scans a lower-cased copy of the page for script elements
 * without a src attribute and returns their text cut from the original. script_hash_source turns
 * each text into a SHA-256 hash source, and content_security_policy appends those sources to
 * script-src.
 */
#include "content_policy.h"

#include <openssl/evp.h>

#include <cctype>

#include "base/text.h"

namespace kestrelon {

std::vector<std::string> inline_scripts(std::string_view html) {
    std::vector<std::string> scripts;
    // ASCII lower-casing keeps every byte in place, so positions found in the folded copy also
    // hold in html; the returned text is cut from html so that its hash matches the page's exact
    // bytes.
    const std::string folded = text::to_lower_ascii(html);
    std::size_t pos = 0;
    while ((pos = folded.find("<script", pos)) != std::string::npos) {
        // 7 is the length of "<script". The next character must end the name, so "<script>" and
        // "<script type=...>" count while "<scripts>" does not.
        const std::size_t after_name = pos + 7;
        if (after_name < folded.size() && folded[after_name] != '>' &&
            !std::isspace(static_cast<unsigned char>(folded[after_name]))) {
            pos = after_name;  // e.g. <scripts>: not a script element
            continue;
        }
        const std::size_t open_end = folded.find('>', after_name);
        // An opening tag that never closes ends the scan; nothing after it is collected.
        if (open_end == std::string::npos) break;
        const std::string_view attributes = std::string_view(folded).substr(after_name, open_end - after_name);
        const std::size_t close = folded.find("</script", open_end + 1);
        // Without a closing tag the element and everything after it are ignored.
        if (close == std::string::npos) break;
        bool has_src = false;
        // A src counts only as a whole attribute name followed by '=': in "data-src=" the name is
        // not preceded by a blank, and in "srcset=" the next character is 's', so neither marks
        // the script as external.
        for (std::size_t a = attributes.find("src"); a != std::string_view::npos; a = attributes.find("src", a + 3)) {
            const bool starts_word = a == 0 || std::isspace(static_cast<unsigned char>(attributes[a - 1]));
            const std::size_t next = attributes.find_first_not_of(" \t\r\n", a + 3);
            if (starts_word && next != std::string_view::npos && attributes[next] == '=') has_src = true;
        }
        if (!has_src) scripts.emplace_back(html.substr(open_end + 1, close - open_end - 1));
        // 8 is the length of "</script", so the search resumes just past the closing tag's name.
        pos = close + 8;
    }
    return scripts;
}

std::string script_hash_source(std::string_view script_text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(script_text.data(), script_text.size(), digest, &length, EVP_sha256(), nullptr);
    // Base64 needs four characters for every three bytes, rounded up, plus the terminating zero
    // that EVP_EncodeBlock writes.
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int n = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), static_cast<std::size_t>(n)) + "'";
}

std::string content_security_policy(std::span<const std::string> hash_sources) {
    // The command channel is the application's own origin (POST /ipc/<command>), so the
    // channel's address in connect-src is that origin's /ipc/ path.
    std::string policy = "default-src 'self'; script-src 'self'";
    for (const auto& source : hash_sources) {
        policy += ' ';
        policy += source;
    }
    policy +=
        "; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; media-src 'self' blob:; "
        "font-src 'self' data:; connect-src 'self' app://localhost/ipc/; object-src 'none'; base-uri 'none'; "
        "form-action 'none'";
    return policy;
}

}  // namespace kestrelon
