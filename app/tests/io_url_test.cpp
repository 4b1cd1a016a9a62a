// Song documents opened from URLs served on 127.0.0.1, while the editor keeps
// drawing frames: what loads, what fails, and what a downloaded document may reach.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

#include "app_fixture.hpp"
#include "io_tools.hpp"
#include "tavrin/edit_song/parse.hpp"
#include "tavrin/io/files_state.hpp"
#include "tavrin/io/imports.hpp"
#include "tavrin/io/midi_import.hpp"
#include "tavrin/io/open.hpp"
#include "tavrin/io/url_fetch.hpp"
#include "tavrin/io/url_open.hpp"
#include "tavrin/ui/sheet/note_cache.hpp"
#include "tavrin_test/draw_text.hpp"
#include "tavrin_test/source_tree.hpp"

namespace tavrin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The HTTP library starts once, before the tests start threads.
const bool network_started = [] { return io::start_network(); }();

// Answers that the plain file server cannot give.
constexpr std::string_view server_script = R"(import sys, time, http.server
SONG = b"@import std:drums\n\n# Songs\n\n## remote\n@tempo 100\n@layer beat\n\n# Layers\n\n## beat\nkick 0 0 1\n"
class Answers(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    def send(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
    def do_GET(self):
        path = self.path
        if path == "/to-file":
            self.send(302, b"", [("Location", "file:///etc/passwd")])
        elif path.startswith("/hops/"):
            left = int(path[6:])
            if left == 0:
                self.send(200, SONG)
            else:
                self.send(302, b"", [("Location", "/hops/%d" % (left - 1))])
        elif path in ("/big", "/big-with-length"):
            self.send_response(200)
            if path == "/big-with-length":
                self.send_header("Content-Length", str(100 * 1024 * 1024))
            self.end_headers()
            chunk = b"# " + b"x" * (1024 * 1024 - 3) + b"\n"
            try:
                for _ in range(100):
                    self.wfile.write(chunk)
            except OSError:
                pass
        elif path == "/latin1":
            self.send(200, b"# Songs\n\n## caf\xe9\n")
        elif path == "/slow":
            time.sleep(1.0)
            self.send(200, SONG.replace(b"remote", b"slow"))
        else:
            self.send(404, b"missing")
    def log_message(self, *args):
        pass
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Answers).serve_forever()
)";

// Downloads run on their own thread and hand their result to a frame, so a test starts one with
// open_url and then draws frames until app.files->fetch is empty. What the editor shows
// afterwards, in its status, tabs and model, is what gets checked.
class Urls : public EditorTest {
 protected:
  // An assertion here ends a test before its body, so a network library that failed to start is
  // not mistaken for a failed download.
  void SetUp() override { ASSERT_TRUE(network_started); }

  // Frames until the download has ended, at most the limit; the frames drawn.
  int frames_until_done(std::chrono::milliseconds limit = 10s) {
    int frames = 0;
    const auto deadline = Clock::now() + limit;
    // The frames are what take in a finished download, so sleeping alone would not end this loop.
    // At the limit it returns with the fetch still in place, and the caller's checks then fail
    // instead of the test hanging.
    while (app.files->fetch && Clock::now() < deadline) {
      frame();
      ++frames;
      // A short pause leaves the download and the server some processor time and keeps the frame
      // count within reason.
      std::this_thread::sleep_for(2ms);
    }
    return frames;
  }
  // The script is written anew into the test's own scratch folder and gets its port on the command
  // line.
  LocalServer script_server() {
    const fs::path script = scratch.write("answers.py", server_script);
    return LocalServer::running_script(script);
  }
};

TEST_F(Urls, ADocumentFromTheFileServerLoadsWithinASecondAsAnUntouchedTab) {
  scratch.write("site/song.track", small_song);
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  const std::string url = server.url("/song.track");
  const auto started = Clock::now();
  io::open_url(app, url);
  // The status is set by open_url itself, before any frame is drawn.
  EXPECT_EQ(app.status, "Fetching " + url + "\u2026");
  EXPECT_TRUE(app.files->fetch) << "the download runs beside the frames";
  frames_until_done();
  EXPECT_LT(Clock::now() - started, 1s);
  EXPECT_EQ(app.status, "Loaded " + url);
  EXPECT_EQ(app.model().song_name, "tune");
  EXPECT_EQ(app.documents.size(), 1u) << "the untouched untitled tab is replaced";
  // The tab has no path, so saving cannot write back to the address, and the link is not entered
  // among the recent files.
  EXPECT_FALSE(app.doc.document.path);
  EXPECT_FALSE(app.live_has_unsaved_changes());
  EXPECT_TRUE(app.recent.empty());
}

// A document opened by link is untitled and clean, like the blank tab the editor
// starts with, but it is the user's: no open or import that follows replaces it.
TEST_F(Urls, ADocumentOpenedByLinkIsNeverReplacedByTheNextOpenOrImport) {
  scratch.write("site/song.track", small_song);
  scratch.write("site/kit.track", "# Sounds\n\n## snare\nsine 1\n");
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  const fs::path other = scratch.write("other.track", "# Songs\n\n## other\n@tempo 90\n");
  const fs::path midi = source_file("libs/ostrel/tests/fixtures/four_tracks.mid");
  struct Case {
    std::string_view what;
    std::function<void()> open;
  };
  // Each entry opens something by another route, since each route decides for itself whether the
  // tab in front may be replaced. The lambdas capture by reference and run while the server is
  // still alive.
  const std::vector<Case> cases{
      {"a file", [&] { io::load_path(app, other); }},
      {"a MIDI file", [&] { io::import_midi_path(app, midi); }},
      {"a song importing a link", [&] { io::new_song_importing(app, "std:drums"); }},
      {"another link", [&] {
         io::open_url(app, server.url("/kit.track"));
         frames_until_done();
       }},
  };
  // The linked document takes the place of the blank tab and so becomes tab 0, the one the loop
  // returns to.
  io::open_url(app, server.url("/song.track"));
  frames_until_done();
  ASSERT_EQ(app.model().song_name, "tune");
  for (std::size_t step = 0; step < cases.size(); ++step) {
    // The linked tab is brought to the front first, because the active tab is the one at risk of
    // being replaced.
    app.activate_document(0);
    cases[step].open();
    // Every step adds one tab to the linked one: after step 0 there are 2 with index 1 active,
    // after step 3 there are 5 with index 4 active.
    EXPECT_EQ(app.documents.size(), step + 2) << cases[step].what;
    EXPECT_EQ(app.active_document, step + 1) << cases[step].what;
    app.activate_document(0);
    EXPECT_EQ(app.model().song_name, "tune") << cases[step].what << ": the linked document stays in its tab";
  }
}

TEST_F(Urls, ASilentServerFailsAtTheTimeLimitWhileFramesGoOn) {
  const SilentServer silent;
  // The limit is set before the download starts and shortened, so that the test takes about a
  // second.
  app.files->fetch_time_limit = 1s;
  const auto started = Clock::now();
  io::open_url(app, silent.url());
  const int frames = frames_until_done();
  // The lower bound shows that the failure came from the time limit and not from a refused
  // connection; it leaves 100 ms of slack for timer differences.
  EXPECT_GE(Clock::now() - started, 900ms);
  // With a pause of 2 ms between frames a second has room for several hundred, so 20 is passed
  // even on a slow machine, while a blocking download would leave almost none.
  EXPECT_GT(frames, 20) << "the editor kept drawing";
  ASSERT_TRUE(app.status);
  EXPECT_TRUE(app.status->starts_with("Open failed: ")) << *app.status;
  EXPECT_NE(app.status->find("timed out"), std::string::npos) << *app.status;
  EXPECT_EQ(app.documents.size(), 1u);
}

TEST_F(Urls, RefusedAndFailedDownloadsSayWhyAndOpenNothing) {
  const LocalServer server = script_server();
  ASSERT_TRUE(server.ready());
  struct Case {
    std::string url;
    std::string status;
  };
  // The first four are turned away by their scheme, whatever its case, and "/to-file" shows that a
  // redirect is held to the same rule. "/hops/6" needs six redirects, one over the limit. The two
  // big answers are 100 MiB long, one announcing its length and one not, so the size limit has to
  // hold for bytes that arrive as well.
  const std::vector<Case> cases{
      {"file:///etc/passwd", "Open failed: only http and https links can be opened"},
      {"FILE:///etc/passwd", "Open failed: only http and https links can be opened"},
      {"ftp://127.0.0.1/song.track", "Open failed: only http and https links can be opened"},
      {"/etc/passwd", "Open failed: only http and https links can be opened"},
      {server.url("/to-file"), "Open failed: only http and https links can be opened"},
      {server.url("/hops/6"), "Open failed: Maximum (5) redirects followed"},
      {server.url("/big"), "Open failed: the document is larger than 16 MiB"},
      {server.url("/big-with-length"), "Open failed: the document is larger than 16 MiB"},
      {server.url("/missing"), "Open failed: The requested URL returned error: 404"},
  };
  for (const Case& c : cases) {
    io::open_url(app, c.url);
    // A refused link may start no download, in which case this returns at once with no frame
    // drawn.
    frames_until_done();
    EXPECT_EQ(app.status, c.status) << c.url;
  }
  // The server sends "# Songs", two line breaks and "## caf", which is 7 + 2 + 6 = 15 bytes, so
  // the lone byte 0xe9 sits at offset 15 counted from zero.
  io::open_url(app, server.url("/latin1"));
  frames_until_done();
  EXPECT_EQ(app.status, "Open failed: " + server.url("/latin1") +
                            " is not a track document: it is not a text document (invalid UTF-8 sequence at byte 15)");
  // One tab named "song" is the blank one from the start: ten failures in a row have neither added
  // a tab nor changed it.
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(app.model().song_name, "song");
}

TEST_F(Urls, AReadErrorOfADownloadedDocumentNamesItsAddressAndLine) {
  scratch.write("site/bad.track", "# Songs\n\n## s\n@tempo fast\n");
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  const std::string url = server.url("/bad.track");
  io::open_url(app, url);
  frames_until_done();
  EXPECT_EQ(app.status, "Open failed: " + url + ": line 4: invalid number for tempo: 'fast'");
  EXPECT_EQ(app.documents.size(), 1u);
}

TEST_F(Urls, ABodyThatIsNoTrackDocumentIsRefusedAndOpensNothing) {
  // The style rule starts with "#" as a section does, so the page has to be recognised as markup
  // and not by a lack of such lines.
  scratch.write("site/page.html", "\n<!DOCTYPE html>\n<html><body>\n#main { color: red }\n</body></html>\n");
  // The length is given because a string built from the literal alone would end at the first NUL:
  // 9 bytes for the title and blank line, 5 for the song, 9 for the tempo, then two NULs and a
  // line break make 26.
  scratch.write("site/binary.track", std::string("# Songs\n\n## a\n@tempo 90\0\0\n", 26));
  scratch.write("site/words.txt", "just some words\nand more of them\n");
  // The first bytes of a PNG picture served under a song's name.
  scratch.write("site/fake.track", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20));
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  struct Case {
    std::string path;
    std::string reason;
  };
  // The picture fails at byte 0 because 0x89 is a continuation byte in UTF-8 and cannot begin a
  // character. It holds NUL bytes too, so the reason shown also fixes that the encoding is judged
  // before them.
  for (const Case& c : {Case{"/page.html", "it is a web page or other markup"}, Case{"/binary.track", "it holds NUL bytes"},
                        Case{"/words.txt", "it holds no section and no import"},
                        Case{"/fake.track", "it is not a text document (invalid UTF-8 sequence at byte 0)"}}) {
    const std::string url = server.url(c.path);
    io::open_url(app, url);
    frames_until_done();
    EXPECT_EQ(app.status, "Open failed: " + url + " is not a track document: " + c.reason);
    EXPECT_EQ(app.documents.size(), 1u) << c.path;
    EXPECT_EQ(app.model().song_name, "song") << c.path;
  }
}

TEST_F(Urls, TheFrameOpensTheModelReadOnTheDownloadThread) {
  // The channel carries the tab, made where the download ran: the frame parses nothing.
  auto [sender, receiver] = tamsel::channel<io::FetchResult>();
  // The 3 stands for sample files left out. It is handed over as a plain number, and the status
  // below has to repeat it.
  io::DownloadedSong song{prepared_untitled_tab(edit_song::parse("# Songs\n\n## handed\n@tempo 90\n").value()), 3};
  // The result is in the channel before the fetch is set up, so a single poll finds it. The thread
  // in the fetch is an empty one, as nothing is left to run.
  sender.send(std::move(song));
  app.files->fetch =
      io::Fetch{"http://127.0.0.1/handed.track", io::Fetch::Purpose::Open, std::move(receiver), std::jthread()};
  io::poll_fetch(app);
  // Taking the result also ends the fetch, which frees the editor for the next link.
  EXPECT_FALSE(app.files->fetch);
  EXPECT_EQ(app.model().song_name, "handed");
  EXPECT_EQ(app.model().bpm, 90.0f);
  EXPECT_EQ(app.status, "Loaded http://127.0.0.1/handed.track \u2014 left out 3 sample file(s): a downloaded song reads "
                        "no files of this computer");
}

// The download's thread collects the sheet's notes of the tab it makes: the frame
// that shows the tab takes them as they are.
TEST_F(Urls, ADocumentFromALinkBringsTheSheetsNotesCollected) {
  // This has to be set before the download, whose thread uses it to prepare the notes along with
  // the tab.
  app.tab_sheet = ui::sheet::NoteCache::of_tab;
  // One frame makes the sheet collect the blank tab's notes, so the count starts from a known 1.
  frame();
  ASSERT_TRUE(app.sheet_notes);
  ASSERT_EQ(app.sheet_notes->collections(), 1u) << "the blank tab's notes";
  scratch.write("site/song.track", small_song);
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  io::open_url(app, server.url("/song.track"));
  frames_until_done();
  ASSERT_EQ(app.model().song_name, "tune");
  // The new tab arrives with a count of 1 from the download's thread; a frame that collected again
  // would raise it to 2.
  EXPECT_EQ(app.sheet_notes->collections(), 1u) << "the frames collected the notes of the tab again";
  // The number of notes shows that the cache belongs to the new tab and is not an empty one with
  // the right count.
  EXPECT_EQ(app.sheet_notes->in_order().size(), 3u);
}

TEST_F(Urls, FiveRedirectsAreFollowed) {
  const LocalServer server = script_server();
  ASSERT_TRUE(server.ready());
  // Five redirects lead from "/hops/5" to "/hops/0", which answers with the song. Together with
  // the refusal of "/hops/6" this fixes the limit exactly.
  io::open_url(app, server.url("/hops/5"));
  frames_until_done();
  EXPECT_EQ(app.status, "Loaded " + server.url("/hops/5"));
  EXPECT_EQ(app.model().song_name, "remote");
  EXPECT_TRUE(app.model().sounds.contains("kick")) << "std: banks resolve";
}

TEST_F(Urls, ADownloadedDocumentReachesNoFileOfThisComputer) {
  const fs::path local = scratch.write("local.track", "# Sounds\n\n## secret\nsine 1\n");
  const fs::path wav = scratch / "private.wav";
  // The document tries each way to a local file: an import by full path, one by relative path, a
  // sample named directly in a sound and one named through the samples section. The import of
  // std:drums stands among them to show that the built-in banks still work.
  const std::string remote = "@import " + local.string() + "\n@import local.track\n@import std:drums\n\n" +
                             "# Songs\n\n## remote\n@layer a\n\n# Layers\n\n## a\nkick 0 0 1\nsampled 1 0 1\n\n" +
                             "# Sounds\n\n## sampled\n@sample \"" + wav.string() + "\"\n@sample held\n\n" +
                             "# Samples\n\n## held\n@file \"/etc/passwd\"\n";
  scratch.write("site/remote.track", remote);
  // A relative import would be found from the current folder, were it read.
  const ScopedCurrentFolder here(scratch.path());
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  io::open_url(app, server.url("/remote.track"));
  frames_until_done();
  // The kick comes from the built-in bank, so the imports were processed and the local ones were
  // left out on purpose.
  EXPECT_TRUE(app.model().sounds.contains("kick"));
  EXPECT_FALSE(app.model().sounds.contains("secret")) << "no local import is read";
  ASSERT_TRUE(app.model().sounds.contains("sampled"));
  // The sound itself stays, with no zones, so the notes that play it still refer to something that
  // exists.
  EXPECT_TRUE(app.model().sounds.at("sampled").sample_zones.empty());
  EXPECT_TRUE(app.model().samples.empty());
  ASSERT_TRUE(app.status);
  EXPECT_TRUE(app.status->starts_with("Loaded " + server.url("/remote.track"))) << *app.status;
  // The two are the quoted path in the sound and the file of "held". The zone that refers to
  // "held" goes with it but is not counted as a file of its own.
  EXPECT_NE(app.status->find("left out 2 sample file(s)"), std::string::npos) << *app.status;
}

TEST_F(Urls, ANewerLinkReplacesOneInFlightWithoutWaitingForIt) {
  const LocalServer server = script_server();
  ASSERT_TRUE(server.ready());
  // This answer takes a second to come, so the download is surely still running when the next link
  // is opened.
  io::open_url(app, server.url("/slow"));
  // The clock starts after the first call, so it measures just the second one, which would take
  // close to a second if it waited for the first thread.
  const auto started = Clock::now();
  io::open_url(app, server.url("/hops/0"));
  EXPECT_LT(Clock::now() - started, 200ms) << "the first download is not waited for";
  frames_until_done();
  EXPECT_EQ(app.model().song_name, "remote");
  // The first one ends on its own and is never opened.
  ASSERT_TRUE(eventually([&] {
    // Frames have to go on here, as they are what clears ended downloads out of the stopping list.
    frame();
    return app.files->stopping.empty();
  }));
  // The checks are repeated after the slow download has ended, since a late answer could otherwise
  // have opened a tab called "slow".
  EXPECT_EQ(app.model().song_name, "remote");
  EXPECT_EQ(app.documents.size(), 1u);
}

// The link dialog, typed into and submitted through the editor's frames.
class LinkDialog : public Urls {
 protected:
  // The field under the prompt takes the keys, as a click gives them.
  void click_field() {
    // The prompt's place is read from what the last frame drew, so the dialog must already be on
    // screen.
    const auto prompt = test::find_text(gui.draw_data(), "Paste");
    ASSERT_TRUE(prompt);
    // The target lies one frame height below the prompt and a little to the right of its left
    // edge, which is inside the field. The callback draws the window for the frames that the click
    // needs.
    gui.click({prompt->min.x + 20.0f, prompt->max.y + ImGui::GetFrameHeight()}, [&] {
      WindowFrame window;
      ui::window_ui(app, gui.widgets(), window);
    });
  }
  // The order matters: the dialog is drawn before its field can be clicked, the field has the
  // focus before the keys arrive, and a frame takes in the text before Return submits it. The last
  // frames let the dialog close and the request start.
  void submit(io::LinkMode mode, std::string_view link) {
    app.files->link_mode = mode;
    frame();
    frame();
    click_field();
    gui.type_text(link);
    frame();
    gui.press_key(SDLK_RETURN);
    frame();
    frame();
  }
};

TEST_F(LinkDialog, ALinkServedLocallyOpensWhileFramesGoOn) {
  scratch.write("site/song.track", small_song);
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  const std::string url = server.url("/song.track");
  // The spaces around the link are dropped on submitting; the statuses below name the address
  // without them.
  submit(io::LinkMode::Open, "  " + url + " ");
  EXPECT_EQ(app.files->link_mode, io::LinkMode::Closed);
  EXPECT_TRUE(app.files->link_text.empty()) << "a submit clears the text";
  frames_until_done();
  EXPECT_EQ(app.status, "Loaded " + url);
  EXPECT_EQ(app.model().song_name, "tune");
}

TEST_F(LinkDialog, ALinkServedLocallyImportsOnceItHoldsATrackDocument) {
  scratch.write("site/kit.track", "# Sounds\n\n## snare\nsine 1\n");
  const LocalServer server = LocalServer::serving_folder(scratch / "site");
  ASSERT_TRUE(server.ready());
  const std::string url = server.url("/kit.track");
  submit(io::LinkMode::Import, url);
  frames_until_done();
  EXPECT_EQ(app.status, "New song importing " + url + std::string(io::link_import_notice));
  // The new song holds the import line and nothing else. The content of the bank is not copied
  // into the text.
  EXPECT_EQ(app.source_text(), "@import " + url + "\n");
  EXPECT_FALSE(app.doc.document.path);
  // The song is made only once the download has ended, the frames going on meanwhile.
  edit(90.0f);
  // The text is taken after the edit, so the comparison below shows that asking for an import
  // leaves the edited song alone until the download is done.
  const std::string before = app.source_text();
  io::add_import_link(app, url);
  EXPECT_EQ(app.status, "Fetching " + url + "\u2026");
  EXPECT_EQ(app.source_text(), before);
  // More than zero frames means that the download was still going on when the call returned.
  EXPECT_GT(frames_until_done(), 0);
  EXPECT_EQ(app.status, "New song importing " + url + std::string(io::link_import_notice));
  EXPECT_EQ(app.source_text(), "@import " + url + "\n");
}

TEST_F(LinkDialog, LinksThatAreNoWebLinksAreRefusedAndNothingIsRead) {
  const fs::path fifo = scratch / "pipe.track";
  // Opening a pipe that has no writer blocks the reader, so a link wrongly treated as a path would
  // make the test hang. "/dev/zero" plays a like part, as reading it does not come to an end.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const LocalServer server = script_server();
  ASSERT_TRUE(server.ready());
  struct Case {
    io::LinkMode mode;
    std::string link;
    std::string status;
  };
  const std::string refused = "only http and https links can be opened";
  const std::vector<Case> cases{
      {io::LinkMode::Open, "file:///etc/passwd", "Open failed: " + refused},
      {io::LinkMode::Import, "/dev/zero", "Import failed: " + refused},
      {io::LinkMode::Import, fifo.string(), "Import failed: " + refused},
      {io::LinkMode::Open, fifo.string(), "Open failed: " + refused},
      {io::LinkMode::Import, server.url("/to-file"), "Import failed: " + refused},
      {io::LinkMode::Import, server.url("/missing"), "Import failed: The requested URL returned error: 404"},
  };
  // The number of tabs is compared with the one at the start, and no case may change it, whichever
  // mode the dialog is in.
  const std::size_t documents = app.documents.size();
  for (const Case& c : cases) {
    submit(c.mode, c.link);
    frames_until_done();
    EXPECT_EQ(app.status, c.status) << c.link;
    EXPECT_EQ(app.documents.size(), documents) << c.link;
    // A refused import must not leave its line in the song, where the next read would try the same
    // link again.
    EXPECT_EQ(app.model().imports.size(), 0u) << c.link;
  }
}

TEST_F(LinkDialog, CancelKeepsTheTextAndASwitchOfModeKeepsTheWindow) {
  app.files->link_mode = io::LinkMode::Open;
  frame();
  frame();
  // The text is searched for without its spaces, which is why the prompt is written here as one
  // word.
  EXPECT_EQ(test::count_text(gui.draw_data(), "Pastea.trackURLtoopen:"), 1u);
  click_field();
  gui.type_text("https://example.com/a.track");
  frame();
  // The mode is changed while the dialog is open, as a second menu choice would do. A count of one
  // shows that the new title replaced the old one and no second window appeared.
  app.files->link_mode = io::LinkMode::Import;
  frame();
  EXPECT_EQ(test::count_text(gui.draw_data(), "Importlink"), 1u);
  EXPECT_EQ(test::count_text(gui.draw_data(), "Pastea.trackURLtoimport"), 1u);
  WindowFrame window;
  // The same window frame serves all frames of the click. The button's place comes from the last
  // drawn frame.
  gui.click(test::find_text(gui.draw_data(), "Cancel")->centre(), [&] { ui::window_ui(app, gui.widgets(), window); });
  EXPECT_EQ(app.files->link_mode, io::LinkMode::Closed);
  // Cancel keeps the text where a submit clears it, so a link that was typed is not lost by
  // closing the dialog.
  EXPECT_EQ(app.files->link_text, "https://example.com/a.track");
  app.files->link_mode = io::LinkMode::Open;
  frame();
  frame();
  EXPECT_EQ(test::count_text(gui.draw_data(), "https://example.com/a.track"), 1u) << "the kept text is shown again";
  // A blank link closes the window and asks for nothing.
  app.files->link_mode = io::LinkMode::Closed;
  // A frame with the mode closed lets the dialog go away before the field's text is replaced from
  // outside.
  frame();
  app.files->link_text = "   ";
  // The status is emptied first, so a message left from earlier cannot hide whether the blank link
  // produced one.
  app.status.reset();
  submit(io::LinkMode::Open, "");
  EXPECT_EQ(app.files->link_mode, io::LinkMode::Closed);
  // Neither a fetch nor a status exists afterwards: a blank link is treated like a cancel and not
  // as an error.
  EXPECT_FALSE(app.files->fetch);
  EXPECT_FALSE(app.status);
}

TEST(FetchSource, TheFetchOfAStoppedThreadEndsEarly) {
  ASSERT_TRUE(network_started);
  const SilentServer silent;
  std::stop_source stop;
  // The stop is requested before the fetch begins, so the test does not depend on how two threads
  // are timed.
  stop.request_stop();
  const auto started = Clock::now();
  // The call runs on this thread and returns its result directly, with no frame or channel
  // between.
  const auto result = io::fetch_source(silent.url(), 20s, stop.get_token());
  // The time limit is 20 seconds and the server stays silent, so returning within 5 can just come
  // from the stop request. The bound is wide because the request is noticed between the library's
  // steps and not at once.
  EXPECT_LT(Clock::now() - started, 5s);
  ASSERT_FALSE(result);
  // A stopped download has its own message, different from the one for a time limit.
  EXPECT_EQ(result.error(), "Open failed: the download was stopped");
}

}  // namespace
}  // namespace tavrin::test
