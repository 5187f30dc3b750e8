#include "report_save.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <thread>

#include "data_dir.h"
#include "json_text.h"
#include "text_decoding.h"

namespace kestrelon {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The code point at s[i] of valid UTF-8 and its length.
std::pair<std::uint32_t, std::size_t> code_point_at(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    auto cont = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k]) & 0x3F); };
    if (b0 < 0x80) return {b0, 1};
    if (b0 < 0xE0 && i + 1 < s.size()) return {((b0 & 0x1Fu) << 6) | cont(1), 2};
    if (b0 < 0xF0 && i + 2 < s.size()) return {((b0 & 0x0Fu) << 12) | (cont(1) << 6) | cont(2), 3};
    if (i + 3 < s.size()) return {((b0 & 0x07u) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3), 4};
    return {0xFFFD, 1};
}

bool is_forbidden(std::uint32_t cp) {
    switch (cp) {
        case '<':
        case '>':
        case ':':
        case '"':
        case '/':
        case '\\':
        case '|':
        case '?':
        case '*':
            return true;
        default:
            return cp < 32 || cp == 127 || (cp >= 128 && cp <= 159);
    }
}

// Unicode's White_Space property, which is what splitting "at white space" means for a name.
bool is_white_space(std::uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

Result<void> write_plain(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return fail(os_error_text(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return fail(os_error_text(error));
        }
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return fail(os_error_text(errno));
    return {};
}

}  // namespace

std::string decode_report_header(std::optional<std::string_view> value) {
    if (!value) return {};
    const bool plain = std::all_of(value->begin(), value->end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '\t' || (u >= 32 && u <= 126);
    });
    if (!plain) return {};
    return json::to_valid_utf8(percent_decode(*value));
}

std::string sanitize_report_name(std::string_view name) {
    // Forbidden characters become spaces, then words are joined by single spaces.
    std::string joined;
    bool pending_space = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < name.size() && kept < longest_report_stem;) {
        const auto [cp, length] = code_point_at(name, i);
        if (is_forbidden(cp) || is_white_space(cp)) {
            pending_space = !joined.empty();
        } else {
            if (pending_space) {
                joined.push_back(' ');
                pending_space = false;
                if (++kept == longest_report_stem) break;
            }
            joined.append(name.substr(i, length));
            ++kept;
        }
        i += length;
    }
    if (joined.empty()) return std::string(fallback_report_stem);
    return joined;
}

std::filesystem::path with_pdf_extension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".pdf") return path;
    std::filesystem::path out = path;
    out += ".pdf";
    return out;
}

Result<std::filesystem::path> path_from_file_address(std::string_view address) {
    const Error not_local{"the chosen location is not a file on this computer"};
    if (address.size() < 7) return not_local;
    std::string scheme(address.substr(0, 7));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "file://") return not_local;
    const std::string_view rest = address.substr(7);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return not_local;
    std::string host(rest.substr(0, slash));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!host.empty() && host != "localhost") return not_local;
    std::string_view encoded = rest.substr(slash);
    encoded = encoded.substr(0, encoded.find_first_of("?#"));
    const std::string path = percent_decode(encoded);
    if (path.find('\0') != std::string::npos) return not_local;
    return std::filesystem::path(path);
}

Result<void> check_pdf_body(const CommandInput& input) {
    if (media_type_essence(input.content_type) == "application/json") return fail("expected_bytes");
    const std::string& body = input.body;
    if (body.size() < smallest_pdf || body.size() > largest_pdf || !body.starts_with("%PDF")) return fail("not_a_pdf");
    return {};
}

Offload detached_thread_offload() {
    return [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
}

void register_report_commands(CommandRegistry& registry, const platform::System& system, platform::FileDialogs& dialogs,
                              Offload offload) {
    registry.add("save_pdf", [&system, &dialogs, offload](const CommandInput& input, const Reply& reply) {
        if (auto checked = check_pdf_body(input); !checked) return reply.failure(checked.error(), 400);

        platform::SaveDialogOptions options;
        options.title = decode_report_header(input.header("x-title"));
        options.filter_name = decode_report_header(input.header("x-label"));
        options.filter_extension = "pdf";
        options.suggested_name = sanitize_report_name(decode_report_header(input.header("x-name"))) + ".pdf";
        const bool reveal = decode_report_header(input.header("x-reveal")) == "1";
        if (auto documents = system.documents_dir()) {
            const std::filesystem::path folder = *documents / report_folder_name;
            std::error_code error;
            std::filesystem::create_directories(folder, error);
            if (!error) options.folder = folder;
        }

        auto bytes = std::make_shared<const std::string>(input.body);
        dialogs.choose_save_location(options,
                                     [reply, bytes, reveal, offload, &dialogs](platform::SaveDialogChoice choice) {
                                         using Kind = platform::SaveDialogChoice::Kind;
                                         if (choice.kind == Kind::cancelled) return reply.json("null");
                                         std::filesystem::path chosen = choice.value;
                                         if (choice.kind == Kind::address) {
                                             auto local = path_from_file_address(choice.value);
                                             if (!local) return reply.failure(local.error());
                                             chosen = std::move(local).value();
                                         }
                                         const std::filesystem::path target = with_pdf_extension(chosen);
                                         offload([reply, bytes, reveal, target, &dialogs] {
                                             if (auto written = write_plain(target, *bytes); !written)
                                                 return reply.failure(written.error());
                                             if (reveal) dialogs.show_file(target);
                                             reply.json(json::quote(json::to_valid_utf8(target.string())));
                                         });
                                     });
    });
}

}  // namespace kestrelon
