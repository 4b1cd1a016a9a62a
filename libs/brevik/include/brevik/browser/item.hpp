#pragma once
// One row of the folder browser, rebuilt every frame: a folder, a file, an object
// group of a `.track` file or one object of such a group; and what the browser asks
// its host to do.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brevik::browser {

// One object that a `.track` file defines: its group ("Sounds") and its name.
struct Object {
  std::string group;
  std::string name;

  bool operator==(const Object&) const = default;
};

struct Subject {
  struct Folder {
    bool operator==(const Folder&) const = default;
  };
  struct File {
    bool operator==(const File&) const = default;
  };
  struct Group {
    bool operator==(const Group&) const = default;
  };

  std::variant<Folder, File, Group, Object> kind;

  bool operator==(const Subject&) const = default;
};

// A file to open and, for an object, which one.
struct Opened {
  std::filesystem::path path;
  std::optional<Object> object;

  bool operator==(const Opened&) const = default;
};

struct Item {
  std::string label;
  std::filesystem::path path;  // for groups and objects, their file's
  std::vector<Item> children;
  Subject subject;
  bool root = false;  // a configured folder shown as a row: never moved, renamed or removed

  // A placeholder under a closed folder: the path's name, a file, no children.
  static Item stub(const std::filesystem::path& path);
  // A file gives itself, an object its file and itself; folders and groups nothing.
  static std::optional<Opened> opens(const Item& item);

  bool is_folder() const { return std::holds_alternative<Subject::Folder>(subject.kind); }
  bool is_file() const { return std::holds_alternative<Subject::File>(subject.kind); }
  // Folders and files stand for something on disk; groups and objects do not.
  bool on_disk() const { return is_folder() || is_file(); }

  bool operator==(const Item&) const = default;
};

// Only folders take dropped rows.
inline bool accepts_drops(const Item& item) { return item.is_folder(); }
inline bool is_fixed(const Item& item) { return item.root; }

// What one frame of the browser hands back, at most one.
struct Request {
  struct Open {
    Opened opened;  // a click, Enter, or a newly created file once named
    bool operator==(const Open&) const = default;
  };
  struct MiddleOpen {
    Opened opened;
    bool operator==(const MiddleOpen&) const = default;
  };
  struct Delete {
    std::filesystem::path path;  // the host confirms and moves it to the trash
    bool operator==(const Delete&) const = default;
  };

  std::variant<Open, MiddleOpen, Delete> kind;

  bool operator==(const Request&) const = default;
};

}  // namespace brevik::browser
