/*
 * Checks how the block of directives for one sample is read, written and refused. Text goes
 * through read_item into a Sample, and written turns it back into text, so the tests can compare
 * both the fields and the exact output. Two tables list the error messages, first for single
 * directives and then for the block as a whole. The remaining tests call set_file and the
 * directive functions directly, to show that a refused change leaves the sample as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "ostrel/song/sample.hpp"
#include "ostrel/track/format/samples.hpp"
#include "section_text.hpp"

namespace ostrel::song {
namespace {

using namespace ostrel::testing;

TEST(SampleSection, AFileAloneHasEveryDefault) {
  const auto sample = read_item<Sample>("@file \"pad.wav\"\n");
  ASSERT_TRUE(sample) << sample.error().message();
  // Starting from a default Sample ties the reader to the defaults of the type. The short output
  // below shows that default values are not written.
  Sample expected;
  expected.file = "pad.wav";
  EXPECT_EQ(*sample, expected);
  EXPECT_EQ(written(*sample), "@file \"pad.wav\"\n");
}

TEST(SampleSection, ReadsEveryDirective) {
  const auto sample = read_item<Sample>(
      "@file \"my  pad.wav\"\n@trim 0.5..3\n@stretch 2\n@reverse\n@gain 0.5\n@fade 0.1 0.2\n@loop 1..2.5\n");
  ASSERT_TRUE(sample) << sample.error().message();
  // The values stand in field order: file, trim, stretch, reverse, gain, the two fades, then loop.
  EXPECT_EQ(*sample, (Sample{"my  pad.wav", SampleTrim{0.5f, 3.0f}, 2.0f, true, 0.5f, 0.1f, 0.2f, SampleLoop{1.0f, 2.5f}}));
}

TEST(SampleSection, AQuotedPathKeepsItsWhiteSpaceExactly) {
  // Blanks inside the quotes count, even at the ends or alone, as does the wide space U+3000. The
  // @ in one path must not start a directive.
  for (const std::string path : {"my  take.wav", "a\tb.wav", " lead.wav", "end.wav ", "  ", "wide\u3000gap.wav",
                                 "x@y z.wav", "it's.wav"}) {
    const auto sample = read_item<Sample>("@file \"" + path + "\" @gain 2\n");
    ASSERT_FALSE(sample) << path;  // a second directive on the line is refused, after the path
    const auto alone = read_item<Sample>("@file \"" + path + "\"\n");
    ASSERT_TRUE(alone) << path << ": " << alone.error().message();
    EXPECT_EQ(alone->file, path);
    EXPECT_EQ(written(*alone), "@file \"" + path + "\"\n");
  }
}

TEST(SampleSection, APathADocumentCannotHoldIsRefusedWhenSet) {
  Sample sample;
  ASSERT_TRUE(sample.set_file("takes/my  take.wav"));
  // A double quote would end the quoted path early, and a line feed or carriage return would end
  // the line.
  for (const std::string bad : {"say \"hi\".wav", "a\nb.wav", "a\rb.wav"}) {
    const auto set = sample.set_file(bad);
    ASSERT_FALSE(set) << bad;
    EXPECT_FALSE(set.error().empty());
    // The path is checked before it is stored, so a refusal keeps the one set earlier.
    EXPECT_EQ(sample.file, "takes/my  take.wav");
  }
  EXPECT_EQ(sample.set_file("q\".wav").error(),
            "the file path 'q\".wav' holds a double quote, which a document cannot keep in a quoted path");
}

TEST(SampleSection, WritesNormalised) {
  // Output has a fixed order whatever the input order, and drops directives that hold the default,
  // such as a gain of 1. When a directive is repeated the last one wins. Blanks are tidied outside
  // the quotes and kept inside them, and numbers are rewritten, so 1e1 becomes 10.
  for (const Normalised& c : {
           Normalised{"@file \"my pad.wav\"\n", "@file \"my pad.wav\"\n"},
           Normalised{"@file   \"my \t pad.wav\"  \n", "@file \"my \t pad.wav\"\n"},
           Normalised{"@loop 0..4\n@fade 0 0.3\n@file \"a.wav\"\n@trim 0.5..\n",
                      "@file \"a.wav\"\n@trim 0.5..\n@fade 0 0.3\n@loop 0..4\n"},
           Normalised{"@file \"a.wav\"\n@stretch 1\n@gain 1\n@fade 0 0\n", "@file \"a.wav\"\n"},
           Normalised{"@file \"a.wav\"\n@gain nan\n@reverse\n@trim 0..1e1\n",
                      "@file \"a.wav\"\n@trim 0..10\n@reverse\n@gain NaN\n"},
           Normalised{"@file \"a.wav\"\n@file \"b.wav\"\n@gain 2\n@gain -0.25\n", "@file \"b.wav\"\n@gain -0.25\n"},
           Normalised{"@file \"\"\n@file \"x@y.wav\"\n", "@file \"x@y.wav\"\n"},
       }) {
    expect_normalised<Sample>(c);
  }
}

TEST(SampleSection, DirectiveErrorsNameTheDocumentLineAndTheBlockLine) {
  for (const Failing& c : {
           Failing{"@file pad.wav\n", "line 3: file needs a quoted path: @file \"pad.wav\""},
           Failing{"@file\n", "line 3: file needs a quoted path: @file \"pad.wav\""},
           Failing{"@file \"pad.wav\n", "line 3: unterminated note text (missing '\"')"},
           Failing{"@file \"a.wav\"\n@trim 2..1\n", "line 4: trim must end after it starts"},
           Failing{"@trim 1..1\n", "line 3: trim must end after it starts"},
           Failing{"@trim -1..2\n", "line 3: trim start must not be negative"},
           Failing{"@trim -1..x\n", "line 3: trim start must not be negative"},
           Failing{"@trim 1\n", "line 3: trim must be '<start>..[<end>]'"},
           Failing{"@trim\n", "line 3: trim needs '<start>..[<end>]' in seconds"},
           Failing{"@trim ..2\n", "line 3: invalid number for trim start: ''"},
           Failing{"@trim 1..x\n", "line 3: invalid number for trim end: 'x'"},
           Failing{"@trim nan..\n", "line 3: trim start must not be negative"},
           Failing{"@loop 1..\n", "line 3: invalid number for loop end: ''"},
           Failing{"@loop x..y\n", "line 3: invalid number for loop start: 'x'"},
           Failing{"@loop -1..x\n", "line 3: invalid number for loop end: 'x'"},
           Failing{"@loop -1..2\n", "line 3: loop start must not be negative"},
           Failing{"@loop 2..2\n", "line 3: loop must end after it starts"},
           Failing{"@loop 2..nan\n", "line 3: loop must end after it starts"},
           Failing{"@loop 2\n", "line 3: loop must be '<start>..<end>'"},
           Failing{"@loop\n", "line 3: loop needs '<start>..<end>' in seconds"},
           Failing{"@stretch 0\n", "line 3: stretch must be a positive factor"},
           Failing{"@stretch -2\n", "line 3: stretch must be a positive factor"},
           Failing{"@stretch inf\n", "line 3: stretch must be a positive factor"},
           Failing{"@stretch nan\n", "line 3: stretch must be a positive factor"},
           Failing{"@stretch\n", "line 3: stretch needs a value"},
           Failing{"@stretch fast\n", "line 3: invalid number for stretch: 'fast'"},
           Failing{"@reverse yes\n", "line 3: unexpected token 'yes' after reverse"},
           Failing{"@gain 0.5 0.7\n", "line 3: unexpected token '0.7' after gain"},
           Failing{"@gain\n", "line 3: gain needs a value"},
           Failing{"@fade 0.2\n", "line 3: fade out needs a value"},
           Failing{"@fade x 1\n", "line 3: invalid number for fade in: 'x'"},
           Failing{"@fade 0 -1\n", "line 3: fade lengths must not be negative"},
           Failing{"@fade 0.1 0.2 0.3\n", "line 3: unexpected token '0.3' after fade"},
           Failing{"@file \"a.wav\" @gain 2\n", "line 3: unexpected token '@gain' after file"},
           Failing{"@File \"a.wav\"\n", "line 3: unknown sample parameter 'File'"},
           Failing{"@\n", "line 3: unknown sample parameter ''"},
       }) {
    expect_failing<Sample>(c);
  }
}

TEST(SampleSection, LineErrorsNameTheDocumentLineAndFileErrorsNone) {
  for (const Failing& c : {
           Failing{"@file \"a.wav\"\n\ngain 2\n",
                   "line 5: 'gain 2' is not a sample parameter: a # Samples block holds only '@' lines (@file, @trim, "
                   "@stretch, @reverse, @gain, @fade, @loop)"},
           Failing{"@gain 2\n", "a sample needs '@file \"<path>\"'"},
           Failing{"@file \"\"\n", "a sample needs '@file \"<path>\"'"},
           Failing{"", "a sample needs '@file \"<path>\"'"},
       }) {
    expect_failing<Sample>(c);
  }
}

TEST(SampleSection, AFailingDirectiveLeavesTheSampleUnchanged) {
  Sample sample;
  // The value starts with a readable number and then goes wrong, so this shows that nothing is
  // stored until the whole directive has been read.
  EXPECT_FALSE(track::format::apply_sample_directive(sample, "trim", "0.5 extra", 1));
  EXPECT_EQ(sample, Sample{});
  // The loop parser can be called on its own, and gives the range without touching a sample.
  EXPECT_EQ(track::format::parse_sample_loop("0.5..1", 2).value(), (SampleLoop{0.5f, 1.0f}));
}

}  // namespace
}  // namespace ostrel::song
