#pragma once
// The application's own addresses: which requests come from its origin and which pages its web
// view may load. Given to the platform as its AddressRules. Pure functions; any thread.
#include <string_view>

namespace kestrelon {

// An address on the application's origin (app://localhost/...).
bool is_app_address(std::string_view uri);

// The application's own pages, about:blank, and object addresses (blob:) the page made itself.
// Outside addresses never load in the web view; they open through open_url.
bool may_navigate(std::string_view uri);

}  // namespace kestrelon
