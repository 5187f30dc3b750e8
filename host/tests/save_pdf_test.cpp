// save_pdf with the dialog behind the platform interface: what the dialog is asked, what is
// written where, the answers, and when the file manager is asked to show the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "json_text.h"
#include "network_support.h"
#include "platform_fakes.h"
#include "report_save.h"
#include "test_support.h"

namespace kestrelon {
namespace {

using testing_support::call_command;
using testing_support::FakeSystem;
using testing_support::ScratchDir;
using testing_support::ScriptedDialogs;

class DocumentsSystem : public FakeSystem {
public:
    std::optional<std::filesystem::path> documents;
    std::optional<std::filesystem::path> documents_dir() const override { return documents; }
};

// Every accepted body starts with "%PDF"; the refusal table shows a lower-case "%pdf" body and the
// three-byte "%PD" both answer not_a_pdf.
const std::string pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n%%EOF\n";

class SavePdf : public testing::Test {
protected:
    // Documents points inside the scratch folder, so the report folder the command creates there
    // is removed with the scratch folder.
    SavePdf() {
        system.documents = scratch / "Documents";
        CommandServices services;
        services.system = &system;
        services.dialogs = &dialogs;
        // Each offloaded task runs at once on the calling thread, so the dialog calls and file
        // writes are finished when call_command returns and the test can inspect them straight
        // away.
        services.offload = [](const std::function<void()>& task) { task(); };
        // The fixture can only register, not stop, so a failed registration is reported but the
        // test body still runs.
        EXPECT_TRUE(register_family(registry, CommandFamily::report, services));
    }
    HttpResponse save(const std::string& body, Headers headers = {},
                      const std::string& content_type = "application/pdf") {
        return call_command(registry, "save_pdf", body, std::move(headers), content_type);
    }
    // Wraps a plain path as the dialog's answer; file: addresses are built by hand in the tests
    // that need them.
    platform::SaveDialogChoice path(const std::filesystem::path& p) {
        return {platform::SaveDialogChoice::Kind::path, p.string()};
    }

    ScratchDir scratch;
    DocumentsSystem system;
    ScriptedDialogs dialogs;
    CommandRegistry registry;
};

// An empty choice cancels the dialog, so only the question is checked. The headers are
// percent-decoded before use, and characters a file name cannot keep do not reach the suggested
// name: "%3A%20" and "%2F" both end up as a single space. The report folder must already exist
// when the dialog is asked.
TEST_F(SavePdf, AsksTheDialogWithTheDecodedHeadersInTheReportFolder) {
    dialogs.choice = {};
    save(pdf, {{"x-name", "Band%207.5%3A%20Reading%2FListening"},
               {"x-title", "Save%20the%20report"},
               {"x-label", "PDF%20%D0%B4%D0%BE%D0%BA%D1%83%D0%BC%D0%B5%D0%BD%D1%82"},
               {"x-reveal", "1"}});
    ASSERT_EQ(dialogs.asked.size(), 1u);
    const auto& asked = dialogs.asked[0];
    EXPECT_EQ(asked.title, "Save the report");
    EXPECT_EQ(asked.filter_name, "PDF документ");
    EXPECT_EQ(asked.filter_extension, "pdf");
    EXPECT_EQ(asked.suggested_name, "Band 7.5 Reading Listening.pdf");
    ASSERT_TRUE(asked.folder);
    EXPECT_EQ(*asked.folder, scratch.path() / "Documents" / "Kestrelon IELTS");
    EXPECT_TRUE(std::filesystem::is_directory(*asked.folder));
}

TEST_F(SavePdf, HeaderProblemsOnlyEmptyTheTexts) {
    // x-name holds raw non-ASCII bytes instead of percent escapes, and x-title holds a carriage
    // return. Neither fails the call: the name falls back to "Kestrelon IELTS.pdf" and the title
    // becomes empty. An absent x-label also gives an empty filter name.
    save(pdf, {{"x-name", "Band\xc3\xa9"}, {"x-title", "a\rb"}});
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].suggested_name, "Kestrelon IELTS.pdf");
    EXPECT_EQ(dialogs.asked[0].title, "");
    EXPECT_EQ(dialogs.asked[0].filter_name, "");
}

TEST_F(SavePdf, WithoutDocumentsTheSystemChoosesTheFolder) {
    // With no Documents folder known, the dialog gets no folder and the system picks one.
    system.documents.reset();
    save(pdf);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_FALSE(dialogs.asked[0].folder);
    // A Documents path that cannot be created (a file is in the way) is the same.
    testing_support::write_text(scratch / "blocked", "x");
    // A regular file already sits at this path, so the report folder cannot be created beneath it.
    system.documents = scratch / "blocked";
    save(pdf);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    EXPECT_FALSE(dialogs.asked[1].folder);
}

TEST_F(SavePdf, CancelAnswersNullAndWritesNothing) {
    dialogs.choice = {};
    const HttpResponse response = save(pdf);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "null");
    // The report folder is made before the dialog opens, so it exists here but is empty.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path() / "Documents" / "Kestrelon IELTS"));
}

// Only the chosen name is printed, so each generated test is labelled by its input.
struct ChoiceCase {
    std::string chosen;  // relative to the scratch folder
    std::string saved;
};
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) { return out << c.chosen; }

class SavePdfChoice : public SavePdf, public testing::WithParamInterface<ChoiceCase> {};
TEST_P(SavePdfChoice, WritesTheBytesAndAnswersThePath) {
    dialogs.choice = path(scratch / GetParam().chosen);
    const HttpResponse response = save(pdf);
    const auto saved = scratch / GetParam().saved;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, json::quote(saved.string()));
    EXPECT_EQ(testing_support::read_text(saved), pdf);
}
// ".pdf" is added unless the name already ends with it, ignoring case. So "REPORT.PDF" is kept,
// while "report.txt" becomes "report.txt.pdf". Quotes and non-ASCII letters pass through
// unchanged.
INSTANTIATE_TEST_SUITE_P(Table, SavePdfChoice,
                         testing::Values(ChoiceCase{"report", "report.pdf"}, ChoiceCase{"report.pdf", "report.pdf"},
                                         ChoiceCase{"report.txt", "report.txt.pdf"},
                                         ChoiceCase{"REPORT.PDF", "REPORT.PDF"},
                                         ChoiceCase{"Отчёт \"7.5\"", "Отчёт \"7.5\".pdf"}));

TEST_F(SavePdf, ReplacesAnExistingFile) {
    // The old file is 100000 bytes, far longer than the new content. An exact match afterwards
    // shows the file was truncated or replaced, not overwritten in place.
    testing_support::write_text(scratch / "old.pdf", std::string(100000, 'o'));
    dialogs.choice = path(scratch / "old.pdf");
    save(pdf);
    EXPECT_EQ(testing_support::read_text(scratch / "old.pdf"), pdf);
}

// The dialog asks about the name it returns; when ".pdf" is added after it, an existing file
// under the final name needs a question of its own.
struct ReplaceCase {
    std::string name;
    std::vector<std::string> existing;  // files already in the scratch folder
    std::string chosen;                 // what the dialog returned, relative to the scratch folder
    bool as_address = false;            // returned as a file: address instead of a path
    bool answer = true;                 // the answer to the replace question, if it is asked
    std::optional<std::string> asked;   // the file the question names; nullopt: no question
    std::optional<std::string> saved;   // the file written and answered; nullopt: answered null
};
std::ostream& operator<<(std::ostream& out, const ReplaceCase& c) { return out << c.name; }

class SavePdfReplace : public SavePdf, public testing::WithParamInterface<ReplaceCase> {};
// Each existing file holds "old <name>", so any file that was not meant to be written can be
// checked byte for byte afterwards.
TEST_P(SavePdfReplace, AsksBeforeReplacingAFileUnderTheFinalName) {
    const ReplaceCase& c = GetParam();
    for (const auto& name : c.existing) testing_support::write_text(scratch / name, "old " + name);
    const auto chosen = scratch / c.chosen;
    dialogs.choice = c.as_address ? platform::SaveDialogChoice{platform::SaveDialogChoice::Kind::address,
                                                               "file://" + chosen.string()}
                                  : path(chosen);
    // Only used if the command asks the replace question; replace_asked records every file it was
    // asked about.
    dialogs.replace = c.answer;

    const HttpResponse response = save(pdf);

    std::vector<std::filesystem::path> expected_questions;
    if (c.asked) expected_questions.push_back(scratch / *c.asked);
    EXPECT_EQ(dialogs.replace_asked, expected_questions);
    EXPECT_EQ(response.status, 200) << response.body;
    EXPECT_EQ(response.body, c.saved ? json::quote((scratch / *c.saved).string()) : "null");
    if (c.saved) {
        EXPECT_EQ(testing_support::read_text(scratch / *c.saved), pdf);
    }
    for (const auto& name : c.existing) {
        // Comparing with an empty optional is always unequal, so when nothing is saved every
        // existing file is checked.
        if (name != c.saved) {
            EXPECT_EQ(testing_support::read_text(scratch / name), "old " + name) << name;
        }
    }
}
// For example, the first case types "Report" while Report.pdf exists. The dialog never saw
// "Report.pdf", so the command asks about it, and on yes writes there. In
// "name_the_dialog_asked_about" the dialog already asked about Report.pdf, so there is no second
// question even with answer false.
INSTANTIATE_TEST_SUITE_P(
    Table, SavePdfReplace,
    testing::Values(
        ReplaceCase{"typed_stem_replaced_on_yes", {"Report.pdf"}, "Report", false, true, "Report.pdf", "Report.pdf"},
        ReplaceCase{"typed_stem_kept_on_no", {"Report.pdf"}, "Report", false, false, "Report.pdf", std::nullopt},
        ReplaceCase{"new_name_is_not_asked_about", {"Other.pdf"}, "Report", false, false, std::nullopt, "Report.pdf"},
        ReplaceCase{
            "name_the_dialog_asked_about", {"Report.pdf"}, "Report.pdf", false, false, std::nullopt, "Report.pdf"},
        ReplaceCase{"only_the_typed_name_exists", {"Report"}, "Report", false, false, std::nullopt, "Report.pdf"},
        ReplaceCase{
            "other_extension_kept_on_no", {"notes.txt.pdf"}, "notes.txt", false, false, "notes.txt.pdf", std::nullopt},
        ReplaceCase{"address_kept_on_no", {"Report.pdf"}, "Report", true, false, "Report.pdf", std::nullopt}));

TEST_F(SavePdf, FileAddressesBecomePaths) {
    // The file: address is percent-decoded to a path ("a%20b.txt" becomes "a b.txt"), then gets
    // ".pdf" like any other name.
    dialogs.choice = {platform::SaveDialogChoice::Kind::address, "file://" + (scratch / "a%20b.txt").string()};
    const HttpResponse response = save(pdf);
    EXPECT_EQ(response.body, json::quote((scratch / "a b.txt.pdf").string()));
    EXPECT_EQ(testing_support::read_text(scratch / "a b.txt.pdf"), pdf);

    // Any other scheme is refused with a readable message rather than written anywhere.
    dialogs.choice = {platform::SaveDialogChoice::Kind::address, "sftp://server/home/u/report.pdf"};
    const HttpResponse refused = save(pdf);
    EXPECT_NE(refused.status, 200);
    EXPECT_EQ(refused.body, json::quote("the chosen location is not a file on this computer"));
}

TEST_F(SavePdf, WriteFailureAnswersTheSystemsText) {
    // The parent folder does not exist, so the write fails. The answer carries the system's error
    // text, and nothing is revealed.
    dialogs.choice = path(scratch / "missing-folder" / "report.pdf");
    const HttpResponse response = save(pdf);
    EXPECT_NE(response.status, 200);
    EXPECT_EQ(response.body, json::quote("No such file or directory (os error 2)"));
    EXPECT_TRUE(dialogs.shown.empty());
}

struct RevealCase {
    std::optional<std::string> header;
    bool shown;
};
std::ostream& operator<<(std::ostream& out, const RevealCase& c) { return out << c.header.value_or("<absent>"); }

class SavePdfReveal : public SavePdf, public testing::WithParamInterface<RevealCase> {};
// Only the decoded value exactly "1" reveals the file. "%31" decodes to "1" and counts; "true", "
// 1", an empty value and no header do not.
TEST_P(SavePdfReveal, ShowsTheFileOnlyForOne) {
    dialogs.choice = path(scratch / "r.pdf");
    Headers headers;
    if (GetParam().header) headers.emplace_back("x-reveal", *GetParam().header);
    save(pdf, headers);
    if (GetParam().shown) EXPECT_EQ(dialogs.shown, std::vector<std::filesystem::path>{scratch / "r.pdf"});
    else EXPECT_TRUE(dialogs.shown.empty());
}
INSTANTIATE_TEST_SUITE_P(Table, SavePdfReveal,
                         testing::Values(RevealCase{"1", true}, RevealCase{"%31", true}, RevealCase{"0", false},
                                         RevealCase{"true", false}, RevealCase{" 1", false}, RevealCase{"", false},
                                         RevealCase{std::nullopt, false}));

struct RefusedCase {
    std::string name;
    std::string content_type;
    std::string body;
    std::string failure;
};
std::ostream& operator<<(std::ostream& out, const RefusedCase& c) { return out << c.name; }

class SavePdfRefusal : public SavePdf, public testing::WithParamInterface<RefusedCase> {};
TEST_P(SavePdfRefusal, NeverOpensTheDialog) {
    dialogs.choice = path(scratch / "r.pdf");
    // Each body is refused before the dialog is asked, so the chosen path is never created.
    const HttpResponse response = save(GetParam().body, {}, GetParam().content_type);
    EXPECT_NE(response.status, 200);
    EXPECT_EQ(response.body, json::quote(GetParam().failure));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_FALSE(std::filesystem::exists(scratch / "r.pdf"));
}
INSTANTIATE_TEST_SUITE_P(
    Table, SavePdfRefusal,
    testing::Values(RefusedCase{"json_record", "application/json", R"({"bytes":[37,80,68,70]})", "expected_bytes"},
                    RefusedCase{"lower_case", "application/pdf", "%pdf-1.7 rest", "not_a_pdf"},
                    RefusedCase{"too_short", "application/pdf", "%PD", "not_a_pdf"},
                    RefusedCase{"too_long", "application/pdf", "%PDF" + std::string(largest_pdf - 3, ' '), "not_a_pdf"},
                    RefusedCase{"html", "application/octet-stream", "<html>", "not_a_pdf"}));

TEST_F(SavePdf, LargestReportIsSaved) {
    dialogs.choice = path(scratch / "big");
    // "%PDF" plus largest_pdf - 4 bytes is exactly largest_pdf bytes, the largest accepted. It is
    // written as big.pdf because ".pdf" is added to "big".
    const std::string largest = "%PDF" + std::string(largest_pdf - 4, 'x');
    const HttpResponse response = save(largest);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(std::filesystem::file_size(scratch / "big.pdf"), largest_pdf);
}

}  // namespace
}  // namespace kestrelon
