#pragma once
// Unicode character classes and full case mappings that the editor's word and case
// operations need beyond tamsel's white space and lower-casing.

#include <string>
#include <string_view>

namespace kestrune::unicode {

bool is_alphabetic(char32_t character);  // the Alphabetic property
bool is_numeric(char32_t character);     // general categories Nd, Nl and No
bool is_alphanumeric(char32_t character);
bool is_uppercase(char32_t character);   // the Uppercase property
bool is_lowercase(char32_t character);   // the Lowercase property

// Full mappings: one character may become several (ß gives SS, U+0130 gives i and
// a combining dot). A raw byte maps to itself.
void append_upper(std::u32string& out, char32_t character);
void append_lower(std::u32string& out, char32_t character);
std::u32string to_upper(std::u32string_view text);
std::u32string to_lower(std::u32string_view text);

}  // namespace kestrune::unicode
