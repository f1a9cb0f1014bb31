// The key configuration program's command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "keytool/command_line.h"
#include "tests/support/file_contents.h"

namespace {

using testsupport::FileContents;

// An expected exit code of -1 means the program should go on and start; 0 and 2 mean it should
// end, after printing what was asked for or after an error.
TEST(KeytoolCommandLine, EveryCase) {
    const std::string usage = "Usage: keytool\n       keytool --help | --version\n";
    struct Case {
        std::vector<const char*> argv;
        int exitCode;
        // outputStart is compared as a prefix, so the help text may go on after its first line,
        // but an empty one demands no output at all. errors must match in full.
        std::string outputStart, errors;
    } cases[] = {
        {{"keytool"}, -1, "", ""},
        {{}, -1, "", ""},
        {{"/opt/t/keytool", "--help"}, 0, "Usage: keytool\n", ""},
        {{"keytool", "--version"}, 0, std::string("keytool (Trail Arena) ") + PROGRAM_VERSION + "\n", ""},
        {{"keytool", "--window"}, 2, "", "keytool: unknown option '--window'\n" + usage},
        {{"keytool", "key.ini"}, 2, "", "keytool: unexpected argument 'key.ini'\n" + usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv.size() > 1 ? c.argv[1] : "no options");
        std::FILE* output = std::tmpfile();
        std::FILE* errors = std::tmpfile();
        // For the empty case argc is 0 and data() may be null, so the arguments must not be read
        // before argc is checked.
        EXPECT_EQ(ReadKeytoolOptions(static_cast<int>(c.argv.size()), c.argv.data(), output, errors),
                  c.exitCode);
        const std::string out = FileContents(output);
        if (c.outputStart.empty()) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(out.substr(0, c.outputStart.size()), c.outputStart);
        }
        EXPECT_EQ(FileContents(errors), c.errors);
        std::fclose(output);
        std::fclose(errors);
    }
}

}  // namespace
