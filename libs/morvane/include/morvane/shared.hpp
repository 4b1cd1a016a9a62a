#pragma once
// A view's document bound to the text that every view of the same file publishes
// into. Each view edits its own content and then publishes it; the handle's version
// tells a view whether another one wrote since it last looked, and such a view
// leaves the shared text alone until it adopts that text or overwrites it.

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "morvane/document.hpp"
#include "morvane/file_format.hpp"
#include "morvane/store.hpp"
#include "morvane/watch.hpp"
#include "tamsel/shared_text.hpp"
#include "tamsel/unicode.hpp"

namespace morvane::shared {

template <FileFormat Format>
class SharedDocument {
 public:
  // An untitled view: no handle, nothing to publish to.
  explicit SharedDocument(Document<Format> document) : document(std::move(document)) { start_from_base_text(); }
  // A view whose content was loaded from the handle's text as it stood at `seen`.
  SharedDocument(Document<Format> document, store::DocHandle handle, std::uint64_t seen)
      : document(std::move(document)), handle_(std::move(handle)), seen_version_(seen) {
    start_from_base_text();
  }

  Document<Format> document;

  const std::optional<store::DocHandle>& handle() const { return handle_; }
  // The handle's version when this view last wrote or adopted it; 0 without a handle.
  std::uint64_t seen_version() const { return seen_version_; }
  // False once another view has published since this one last wrote or adopted.
  bool in_step() const { return !handle_ || handle_->version() == seen_version_; }

  // Binds the view to the handle's file (and watches it). Attaching never writes:
  // the handle may hold what another view published since this view's text was
  // read. A view whose text is the handle's is in step at once; a clean view with
  // another text takes the handle's; a view with unsaved changes and another text is
  // left out of step, so its next poll reports the other view's text as a conflict
  // instead of either text silently replacing the other.
  void attach(store::DocHandle handle) {
    document.path = handle.path();
    document.watcher = watch::Watcher::create(handle.path());
    const store::VersionedText shared = handle.read_versioned();
    handle_ = std::move(handle);
    seen_version_ = never_seen;
    if (shared.text == writer_.store(document.content)) {
      seen_version_ = shared.version;
    } else if (!document.has_unsaved_changes()) {
      take_handle_version();
    }
  }

  // Writes the content's text into the handle while the view is in step; silent
  // otherwise, and when the text is not UTF-8. The version check and the write are
  // one step of the handle, so two views publishing at once cannot both pass it.
  // Every change of the content ends with this call.
  void publish_changes() {
    ++changes_;
    unpublished_ = true;
    write_into_handle();
  }

  // `publish_changes` for a change whose text is known: the text the content had when
  // it was last in this state (an undo), which reads back as it. It is published as
  // it is, not written again.
  void publish_changes_as(tamsel::SharedText text) {
    ++changes_;
    unpublished_ = true;
    stored_ = Stored{changes_, std::move(text)};
    write_into_handle();
  }

  // The per-frame poll's publish: since every change publishes, only a change that
  // could not be written then (the view was out of step) is tried again, and a frame
  // with nothing to do never looks at the content.
  void publish_pending() {
    if (unpublished_) {
      write_into_handle();
    }
  }

  // The content's text, as publishing writes it. Every change of the content is
  // published, so the text written for the last change holds until the next one:
  // the frame after an edit takes it into the undo history without writing the
  // content out again. The view's own, not a copy: it holds until the next change.
  const std::string& text() const { return stored_text().str(); }
  // The same text, to keep: held once however many keep it.
  const tamsel::SharedText& shared_text() const { return stored_text(); }

  // How many times the content was changed through this view (published, published
  // over or adopted): a caller that remembers the count knows, without looking at
  // the content, whether it may have changed since.
  std::uint64_t changes() const { return changes_; }

  // Publishes over whatever another view wrote.
  void publish_over() {
    if (!handle_) {
      return;
    }
    ++changes_;
    const tamsel::SharedText& text = stored_text();
    if (!tamsel::is_valid_utf8(text)) {
      return;
    }
    unpublished_ = false;
    // Retried until no other writer comes between the look and the write.
    for (;;) {
      const std::uint64_t current = handle_->version();
      if (const std::optional<std::uint64_t> version = handle_->write_if_version(current, text)) {
        seen_version_ = *version;
        return;
      }
    }
  }

  // Adopts the handle's text as this view's clean state; false, with nothing
  // changed, without a handle or when the text does not load.
  bool take_handle_version() {
    if (!handle_) {
      return false;
    }
    const store::VersionedText shared = handle_->read_versioned();
    auto loaded = Format::load(shared.text, handle_->path());
    if (!loaded) {
      return false;
    }
    seen_version_ = shared.version;
    document.adopt(std::move(*loaded));
    ++changes_;
    unpublished_ = false;
    return true;
  }

  // Runs the operation on the document, then publishes whatever it returned.
  template <std::invocable<Document<Format>&> Operation>
  std::invoke_result_t<Operation, Document<Format>&> edit(Operation&& operation) {
    const PublishWhenDone publish{*this};
    return std::invoke(std::forward<Operation>(operation), document);
  }

 private:
  // Publishes after the operation's result has been made, also for a void one.
  struct PublishWhenDone {
    SharedDocument& shared;
    ~PublishWhenDone() { shared.publish_changes(); }
  };

  void write_into_handle() {
    if (!handle_ || handle_->version() != seen_version_) {
      return;
    }
    const tamsel::SharedText& text = stored_text();
    // Such content cannot be published until it changes again.
    if (!tamsel::is_valid_utf8(text)) {
      unpublished_ = false;
      return;
    }
    if (const std::optional<std::uint64_t> version = handle_->write_if_version(seen_version_, text)) {
      seen_version_ = *version;
      unpublished_ = false;
    }
  }

  // A clean document's base text is what its content stores as, so the first look at
  // the text of a document just opened writes nothing out.
  void start_from_base_text() {
    if (!document.has_unsaved_changes()) {
      stored_ = Stored{changes_, document.base_text};
    }
  }

  // The content's text as of the last change, written when first asked for.
  const tamsel::SharedText& stored_text() const {
    if (!stored_ || stored_->changes != changes_) {
      std::string text = writer_.store(document.content);
      // A change that left the text as it was keeps the text already held, which the
      // handle and the undo history may share.
      if (stored_ && stored_->text == text) {
        stored_->changes = changes_;
      } else {
        stored_ = Stored{changes_, std::move(text)};
      }
    }
    return stored_->text;
  }

  struct Stored {
    std::uint64_t changes = 0;
    tamsel::SharedText text;
  };

  // Versions start at 1, so a view that has seen none of them is out of step.
  static constexpr std::uint64_t never_seen = 0;

  std::optional<store::DocHandle> handle_;
  std::uint64_t seen_version_ = never_seen;
  std::uint64_t changes_ = 0;
  bool unpublished_ = false;  // a change not yet in the handle
  // Keeps what it wrote before, whichever call asked.
  mutable StoreWith<Format> writer_;
  mutable std::optional<Stored> stored_;
};

}  // namespace morvane::shared
