/*
 * Supplies the built-in language definitions as plain text, using the keys that Syntax::from_map
 * reads. Nothing is parsed here: lookup_reporting puts one entry after another through
 * Syntax::parse until its predicate accepts one, and it gets this far only when no user file was
 * accepted. Entry order therefore matters if two entries ever share a name or an extension,
 * because the earlier one wins. A rule that a language lacks is simply left out: json has no
 * comment keys, so its Syntax marks no comments.
 */
#include "kestrune/syntax.hpp"

namespace kestrune::syntax {

// Each definition lists its language's reserved words and literals as keywords and
// its built-in or common type names as types.
const std::vector<std::string_view>& builtin_definitions() {
  // Adjacent string literals join into one, and only a comma begins the next definition. Each rule
  // therefore has to end in a line break, and a word list spread over several literals needs the
  // trailing space at each break: without it, Rust's "loop" and "match" would fuse into
  // "loopmatch" and neither would be coloured. Once the C++ escapes are resolved, the usual
  // strings rule reads `strings " \`, a double quote followed by a backslash as the escape
  // character. The views point at literals, which last as long as the program, so no text is
  // copied.
  static const std::vector<std::string_view> definitions{
      "extensions rs\n"
      "names rust rs\n"
      "line_comment //\n"
      "block_comment /* */ nested\n"
      "strings \" \\\n"
      "keywords as async await break const continue crate dyn else enum extern false fn for if impl in let loop "
      "match mod move mut pub ref return self Self static struct super trait true type unsafe use where while\n"
      "types bool char str String u8 u16 u32 u64 u128 usize i8 i16 i32 i64 i128 isize f32 f64 Vec Option Result "
      "Box Rc Arc HashMap HashSet BTreeMap BTreeSet\n",

      "extensions toml\n"
      "names toml\n"
      "line_comment #\n"
      "strings \" \\\n"
      "keywords true false\n"
      "types string integer float boolean datetime array table\n",

      "extensions json\n"
      "names json\n"
      "strings \" \\\n"
      "keywords true false null\n",

      "extensions sh bash zsh\n"
      "names shell bash sh zsh console\n"
      "line_comment #\n"
      "strings \" \\\n"
      "keywords if then else elif fi case esac for while until do done in function select time return exit "
      "break continue local export readonly declare unset shift source alias eval exec trap true false\n"
      "types echo printf read cd pwd test set\n",

      "extensions py pyi\n"
      "names python python3 py\n"
      "line_comment #\n"
      "strings \" \\\n"
      "keywords False None True and as assert async await break class continue def del elif else except finally "
      "for from global if import in is lambda nonlocal not or pass raise return try while with yield match case\n"
      "types int float complex str bytes bytearray bool list tuple dict set frozenset object type range\n",

      "extensions js mjs cjs jsx\n"
      "names javascript js node jsx\n"
      "line_comment //\n"
      "block_comment /* */\n"
      "strings \" \\\n"
      "keywords break case catch class const continue debugger default delete do else export extends false "
      "finally for function if import in instanceof let new null return super switch this throw true try typeof "
      "undefined var void while with yield async await of static get set\n"
      "types Array Boolean Date Error Function JSON Map Math Number Object Promise RegExp Set String Symbol "
      "WeakMap WeakSet BigInt\n",

      "extensions ts tsx mts cts\n"
      "names typescript ts tsx\n"
      "line_comment //\n"
      "block_comment /* */\n"
      "strings \" \\\n"
      "keywords abstract as async await break case catch class const continue declare default delete do else "
      "enum export extends false finally for from function if implements import in instanceof interface keyof "
      "let namespace new null private protected public readonly return static super switch this throw true try "
      "type typeof undefined var void while yield\n"
      "types any boolean never number object string symbol unknown bigint Array Promise Record Partial "
      "Readonly Map Set\n",

      "extensions c h\n"
      "names c\n"
      "line_comment //\n"
      "block_comment /* */\n"
      "strings \" \\\n"
      "keywords auto break case const continue default do else enum extern for goto if inline register "
      "restrict return sizeof static struct switch typedef union volatile while true false NULL\n"
      "types char double float int long short signed unsigned void bool size_t ssize_t int8_t int16_t int32_t "
      "int64_t uint8_t uint16_t uint32_t uint64_t FILE\n",

      "extensions cpp cc cxx hpp hxx hh\n"
      "names cpp c++ cplusplus\n"
      "line_comment //\n"
      "block_comment /* */\n"
      "strings \" \\\n"
      "keywords alignas alignof auto break case catch class concept const consteval constexpr constinit "
      "const_cast continue co_await co_return co_yield decltype default delete do dynamic_cast else enum "
      "explicit export extern false for friend goto if inline mutable namespace new noexcept nullptr operator "
      "private protected public reinterpret_cast requires return sizeof static static_assert static_cast "
      "struct switch template this throw true try typedef typeid typename union using virtual volatile while\n"
      "types bool char char8_t char16_t char32_t double float int long short signed unsigned void wchar_t "
      "size_t string string_view vector map set optional variant unique_ptr shared_ptr\n",

      "extensions yaml yml\n"
      "names yaml yml\n"
      "line_comment #\n"
      "strings \" \\\n"
      "keywords true false null yes no on off\n",

      "extensions md markdown\n"
      "names markdown md\n"
      "block_comment <!-- -->\n"
      "strings `\n",
  };
  // The vector is built once, on the first call, and every later call returns the same object.
  // Callers can hold on to the reference, and a new language needs no more than another entry in
  // the list.
  return definitions;
}

}  // namespace kestrune::syntax
