// The exported address book as other programs take it: a contacts program
// (khard) lists every card with its UID, and a CardDAV server (Radicale, on
// 127.0.0.1 for the test only) stores every card. Both are Debian packages; a
// machine without them skips the test and says why.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "address/AddressList.h"
#include "interchange/Interchange.h"
#include "storage/Identities.h"
#include "toolkit/core/Ansi.h"
#include "toolkit/core/Clock.h"

namespace fs = std::filesystem;

namespace {

// The shell does the lookup and only its exit status counts, zero for found. The name goes into
// the command unquoted, so it must be one plain word.
bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives back what the command writes to standard output, final newline included; a caller that
// wants the error text too adds 2>&1. The exit status is dropped, and a failed popen gives the
// same empty string as a silent command. The loop reads until the pipe closes, so a command left
// in the background must send its output elsewhere.
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// Twenty people of every shape the book holds, two of them with the same name.
void FillBook(TUserData& data) {
    // The remainders overlap to mix the fields: person 0 gets all but a work phone, person 1 a
    // work phone alone, person 11 nothing but a name.
    for (int i = 0; i < 20; ++i) {
        TAddressRec a{};
        // Persons 18 and 19 are both John Smith: 18 has an organization, a home phone and a postal
        // address, 19 only the name.
        a.FirstName = i >= 18 ? "John" : "Person" + std::to_string(i);
        a.LastName = i >= 18 ? "Smith" : tk::Utf8ToAnsi("Müller-") + std::to_string(i);
        // Semicolon and comma separate values in a vCard, so they come through only if the export
        // escapes them; the line breaks and the backslash below test the same.
        if (i % 3 == 0) a.Organization = "Example; Corp, Ltd";
        if (i % 2 == 0) a.HomePhone = "+49 30 555 " + std::to_string(i);
        if (i % 4 == 1) a.WorkPhone = "555-01" + std::to_string(i);
        if (i % 5 == 0) a.EMail = "p" + std::to_string(i) + "@example.org";
        if (i % 6 == 0) a.PostalAddress = "1 \"Old\" Mill\r\nRiverside";
        if (i % 7 == 0) a.Notes = "line one\r\nline two, with \\ and ;";
        AddAddress(data, a);
    }
}

// The export cut into one file per card, as a folder of cards holds them.
std::vector<std::string> CardsOf(const std::string& vcf) {
    std::vector<std::string> cards;
    size_t pos = 0;
    while ((pos = vcf.find("BEGIN:VCARD\r\n", pos)) != std::string::npos) {
        // Relies on every card being closed; the result of this search is not checked.
        const size_t end = vcf.find("END:VCARD\r\n", pos);
        // 11 is the length of END:VCARD with its CR and LF, so each piece keeps its last line end.
        cards.push_back(vcf.substr(pos, end + 11 - pos));
        pos = end;
    }
    return cards;
}

// A folder named after the process id, so test programs running at the same time do not share one.
// The destructor also runs when a failed ASSERT leaves the test early.
struct Scratch {
    Scratch() : Path(fs::temp_directory_path() / ("zelta-accept-" + std::to_string(::getpid()))) {
        fs::create_directories(Path);
    }
    ~Scratch() { fs::remove_all(Path); }
    fs::path Path;
};

TEST(Acceptance, AContactsProgramListsEveryExportedCard) {
    if (!OnPath("khard")) GTEST_SKIP() << "khard is not installed (Debian package khard): the export is not checked with it";
    tk::FixClock({2026, 12, 24, 12, 0, 0, 0});
    TUserData data;
    FillBook(data);
    const std::vector<std::string> cards = CardsOf(ExportVCards(data));
    ASSERT_EQ(cards.size(), 20u);
    Scratch dir;
    fs::create_directories(dir.Path / "book");
    // Binary mode keeps the CR LF line ends as exported. Each stream is a temporary, closed at the
    // end of its statement, so the files are complete before khard reads them.
    for (size_t i = 0; i < cards.size(); ++i) std::ofstream(dir.Path / "book" / ("c" + std::to_string(i) + ".vcf"), std::ios::binary) << cards[i];
    std::ofstream(dir.Path / "khard.conf") << "[addressbooks]\n[[book]]\npath = " << (dir.Path / "book").string()
                                           << "\n[general]\ndefault_action = list\n";
    const std::string conf = (dir.Path / "khard.conf").string();
    const std::string uids = Shell("khard -c '" + conf + "' list --parsable --fields uid 2>&1");
    // Records are numbered from 1. RecordUid gives the bare id, and the export puts urn:uuid: in
    // front of it.
    for (size_t i = 1; i <= data.Addresses.Size(); ++i)
        EXPECT_NE(uids.find("urn:uuid:" + RecordUid(data, TTableKind::Addresses, i)), std::string::npos)
            << "card " << i << " not listed:\n" << uids;
    const std::string names = Shell("khard -c '" + conf + "' list --parsable 2>&1");
    size_t smiths = 0;
    // Stepping p one past each hit lets the search move on; without it the first name would be
    // found for ever.
    for (size_t p = 0; (p = names.find("John Smith", p)) != std::string::npos; ++p) ++smiths;
    EXPECT_EQ(smiths, 2u) << names;
    tk::ReleaseClock();
}

TEST(Acceptance, ACardDavServerStoresEveryExportedCard) {
    if (!OnPath("radicale") || !OnPath("curl"))
        GTEST_SKIP() << "radicale or curl is not installed (Debian packages radicale, curl): no CardDAV check";
    tk::FixClock({2026, 12, 24, 12, 0, 0, 0});
    TUserData data;
    FillBook(data);
    const std::vector<std::string> cards = CardsOf(ExportVCards(data));
    Scratch dir;
    // Between 20000 and 39999, so that parallel runs seldom meet: process 45123 takes port 25123.
    const int port = 20000 + ::getpid() % 20000;
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    const std::string log = (dir.Path / "radicale.log").string();
    // Any name and password let in, on the loopback address only, storage in the scratch folder.
    const std::string start = "radicale --server-hosts 127.0.0.1:" + std::to_string(port) +
                              " --auth-type none --rights-type owner_only --storage-filesystem-folder '" +
                              (dir.Path / "store").string() + "' >'" + log + "' 2>&1 & echo $!";
    // Stops the server however the test ends. It is declared after the scratch folder and so
    // destroyed before it: the kill goes out before the server's storage is removed.
    struct Server {
        std::string Pid;
        ~Server() {
            if (!Pid.empty()) Shell("kill " + Pid);
        }
    } server{Shell(start)};
    // A process id only shows that the shell started something; whether the server answers is
    // found out by the loop below.
    ASSERT_FALSE(server.Pid.empty());
    bool up = false;
    for (int k = 0; k < 100 && !up; ++k) {
        // curl prints 000 when no HTTP answer came at all. Any real status, an error included,
        // means the server is listening.
        up = Shell("curl -s -u test:test -o /dev/null -w '%{http_code}' " + base + "/") != "000";
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(up) << Shell("cat '" + log + "'");
    // An address book collection, then every card into it.
    const std::string mkcol =
        "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\"><set><prop>"
        "<resourcetype><collection/><C:addressbook/></resourcetype></prop></set></mkcol>";
    std::ofstream(dir.Path / "mkcol.xml") << mkcol;
    // The collection lies under /test/ because owner_only rights let a user write only below their
    // own name. It must exist before the cards are put into it.
    EXPECT_EQ(Shell("curl -s -u test:test -o /dev/null -w '%{http_code}' -X MKCOL -H 'Content-Type: application/xml' --data-binary @'" +
                  (dir.Path / "mkcol.xml").string() + "' " + base + "/test/book/"),
              "201");
    int stored = 0;
    for (size_t i = 0; i < cards.size(); ++i) {
        const fs::path file = dir.Path / ("c" + std::to_string(i) + ".vcf");
        std::ofstream(file, std::ios::binary) << cards[i];
        const std::string code = Shell("curl -s -u test:test -o /dev/null -w '%{http_code}' -X PUT -H 'Content-Type: text/vcard' "
                                     "--data-binary @'" + file.string() + "' " + base + "/test/book/c" +
                                     std::to_string(i) + ".vcf");
        // 201 means a new resource was created, which is why each card gets its own name. A
        // refusal is reported and the loop goes on, so one run shows every refused card.
        if (code == "201") ++stored;
        else ADD_FAILURE() << "card " << i << ": HTTP " << code << "\n" << cards[i];
    }
    EXPECT_EQ(stored, 20);
    tk::ReleaseClock();
}

} // namespace
