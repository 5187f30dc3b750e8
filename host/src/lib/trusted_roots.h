#pragma once
// The root certificate authorities TLS trusts, fixed when the program is built (from Debian's
// ca-certificates bundle), so that a change of the system's store changes nothing at run time.
#include <string_view>

namespace kestrelon {

// PEM text of every root authority.
std::string_view embedded_trusted_roots();

}  // namespace kestrelon
