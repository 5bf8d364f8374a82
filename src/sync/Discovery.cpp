/*
 * Finds the calendars and address books a user has on a CalDAV/CardDAV server and offers them for
 * choice. DiscoverCollections sends up to three rounds of PROPFIND requests: to the configured
 * address, to the principal when no homes came back, then to each home. Propfind does one request
 * and waits for it, ReadDavAnswer turns the XML into names, kinds and absolute addresses, and
 * FailureOf sorts out what went wrong. The dialog then fills one list per purpose and hands back
 * collection names, not the titles it shows.
 */
#include "sync/Discovery.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <map>

#include "toolkit/ui/FormDesc.h"

namespace {

struct TReply {
    int Status = 0;        // HTTP status; 0: none came
    QNetworkReply::NetworkError Error = QNetworkReply::NoError;
    std::string Body, ErrorText;
};

// One body serves all the requests, whichever step they belong to. A prefix such as c: matters
// only here; ReadDavAnswer compares local names, so the server may choose other prefixes.
const char* PropfindBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:caldav\" "
    "xmlns:a=\"urn:ietf:params:xml:ns:carddav\"><d:prop>"
    "<d:current-user-principal/><c:calendar-home-set/><a:addressbook-home-set/>"
    "<d:resourcetype/><d:displayname/><c:supported-calendar-component-set/>"
    "</d:prop></d:propfind>\n";

// Makes an asynchronous request look like a plain call by turning a local event loop until the
// reply has finished. Other events are handled meanwhile, so code elsewhere in the program can run
// before this returns.
TReply Propfind(QNetworkAccessManager& nam, const QUrl& url, int depth) {
    QNetworkRequest req(url);
    // Depth 0 asks about the address itself, 1 also about its direct members.
    req.setRawHeader("Depth", QByteArray::number(depth));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/xml; charset=utf-8");
    // A stalled transfer is aborted after 30 seconds, which also finishes the reply and so ends
    // the loop below.
    req.setTransferTimeout(30 * 1000);
    QNetworkReply* reply = nam.sendCustomRequest(req, "PROPFIND", QByteArray(PropfindBody));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The windows keep painting while the server answers.
    if (!reply->isFinished()) loop.exec();
    TReply r;
    // With no HTTP answer the attribute is an invalid QVariant, and toInt gives the 0 that
    // FailureOf takes for unreachable.
    r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.Error = reply->error();
    r.ErrorText = reply->errorString().toStdString();
    r.Body = reply->readAll().toStdString();
    reply->deleteLater();
    return r;
}

// The path is decoded and empty parts are dropped, so "/dav/ann/my%20work/" gives "my work"
// despite the final slash; "/" alone gives "".
std::string LastSegment(const QUrl& url) {
    const QStringList parts = url.path(QUrl::FullyDecoded).split('/', Qt::SkipEmptyParts);
    return parts.isEmpty() ? std::string() : parts.last().toStdString();
}

// Servers may send an href as a bare path. On a base with path "/dav/ann/", "work/" becomes
// "/dav/ann/work/", while "/cal/work/" replaces the whole path; a full address stays as it is.
std::string Absolute(const std::string& base, const std::string& href) {
    return QUrl(QString::fromStdString(base)).resolved(QUrl(QString::fromStdString(href))).toString().toStdString();
}

// The password test comes first because a refused login may be known from the Qt error alone,
// without a status; tested later, it would pass for an unreachable server.
TSyncFailure FailureOf(const TReply& r) {
    if (r.Status == 401 || r.Status == 403 || r.Error == QNetworkReply::AuthenticationRequiredError)
        return TSyncFailure::Password;
    if (r.Status == 0) return TSyncFailure::Unreachable;
    return r.Status >= 400 ? TSyncFailure::Other : TSyncFailure::None;
}

namespace d = tk::desc;
// The control names are keys: the dialog's constructor looks the controls up by these strings, so
// both places must change together.
const tk::FormDesc& CollectionsDesc() {
    static const tk::FormDesc desc{
        .Name = "SyncCollectionsDlg",
        .Caption = "Collections on the Server",
        .ClientWidth = 360,
        .ClientHeight = 140,
        .Position = tk::poScreenCenter,
        .Controls = {
            d::Label("CalendarLabel").At(12, 15, 100, 16).Text("&Calendar:").FocusControl("CalendarBox"),
            d::ComboBox("CalendarBox").At(120, 12, 228, 22).Style(tk::csDropDownList),
            d::Label("ToDoLabel").At(12, 45, 100, 16).Text("&To-do list:").FocusControl("ToDoBox"),
            d::ComboBox("ToDoBox").At(120, 42, 228, 22).Style(tk::csDropDownList),
            d::Label("AddressLabel").At(12, 75, 100, 16).Text("&Address book:").FocusControl("AddressBox"),
            d::ComboBox("AddressBox").At(120, 72, 228, 22).Style(tk::csDropDownList),
            d::Button("OKBtn").At(176, 104, 80, 27).Text("OK").Default().Result(1),
            d::Button("CancelBtn").At(268, 104, 80, 27).Text("Cancel").Cancel().Result(2),
        }};
    return desc;
}

// Fills a list with the collections that fit, the current name chosen (added as
// new when the server does not have it).
void Fill(tk::ComboBox* box, std::vector<std::string>& names, const std::vector<TCollection>& found,
          bool (*fits)(const TCollection&), const std::string& current) {
    // Runs parallel to names: entry i of shown is the text for names[i]. Every push to one needs a
    // push to the other, or Chosen returns the wrong collection.
    std::vector<std::string> shown;
    for (const TCollection& c : found) {
        // Of several collections with the same name, the first one found is kept.
        if (!fits(c) || std::find(names.begin(), names.end(), c.Name) != names.end()) continue;
        names.push_back(c.Name);
        // A title that only repeats the address ("ann/work") says nothing more.
        const std::string tail = "/" + c.Name;
        // For the name "work" the tail is "/work", 5 characters; the title "ann/work" has 8, and
        // its last 5 match, so only "work" is shown. A title "Office" gives "Office (work)".
        const bool plain = c.Title.empty() || c.Title == c.Name ||
                           (c.Title.size() > tail.size() && c.Title.compare(c.Title.size() - tail.size(), tail.size(), tail) == 0);
        shown.push_back(plain ? c.Name : c.Title + " (" + c.Name + ")");
    }
    if (!current.empty() && std::find(names.begin(), names.end(), current) == names.end()) {
        names.push_back(current);
        shown.push_back(current + " (new)");
    }
    box->SetItems(shown);
    const auto at = std::find(names.begin(), names.end(), current);
    // With no current name set, the first entry is selected.
    box->SetItemIndex(at != names.end() ? static_cast<int>(at - names.begin()) : 0);
}

// The range check covers both no selection (a negative index) and an empty list; either gives "".
std::string Chosen(const tk::ComboBox* box, const std::vector<std::string>& names) {
    const int i = box->ItemIndex();
    return i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<size_t>(i)] : std::string();
}

} // namespace

// Reads the XML as a stream, collecting facts about one response element at a time and deciding at
// its end tag whether it is a collection. Malformed text ends the loop, and what was read before
// that stays in the answer.
TDavAnswer ReadDavAnswer(const std::string& xml, const std::string& base) {
    TDavAnswer answer;
    QXmlStreamReader in(QByteArray::fromStdString(xml));
    std::vector<QString> path; // the local names of the open elements
    TCollection current;
    std::string href;
    bool calendar = false, addressbook = false, components = false;
    auto inside = [&](const char* name) { return std::find(path.begin(), path.end(), QLatin1String(name)) != path.end(); };
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = in.name().toString();
            if (name == "response") {
                // Nothing may carry over from the response before, or a plain folder would inherit
                // its neighbour's kind.
                current = TCollection{};
                href.clear();
                calendar = addressbook = components = false;
            } else if (inside("resourcetype") && name == "calendar") {
                calendar = true;
            } else if (inside("resourcetype") && name == "addressbook") {
                addressbook = true;
            } else if (inside("supported-calendar-component-set") && name == "comp") {
                components = true;
                const QString comp = in.attributes().value("name").toString().toUpper();
                if (comp == "VEVENT") current.Events = true;
                if (comp == "VTODO") current.ToDos = true;
            }
            // Pushed after the tests above, so inside() there looks only at the ancestors of the
            // element.
            path.push_back(name);
            if (name == "href" || name == "displayname") {
                // readElementText also consumes the end tag, so no EndElement token follows for
                // this element and its name must be popped here to keep path in step.
                const std::string text = in.readElementText(QXmlStreamReader::IncludeChildElements).trimmed().toStdString();
                path.pop_back();
                if (name == "displayname") current.Title = text;
                else if (inside("current-user-principal")) answer.Principal = Absolute(base, text);
                else if (inside("calendar-home-set") || inside("addressbook-home-set")) {
                    const std::string home = Absolute(base, text);
                    // Calendars and address books can share one home; listing it twice would ask
                    // for it twice.
                    if (std::find(answer.Homes.begin(), answer.Homes.end(), home) == answer.Homes.end())
                        answer.Homes.push_back(home);
                } else if (path.size() >= 1 && path.back() == "response") {
                    // Only an href directly under response is the address of the resource; those
                    // nested in properties point elsewhere.
                    href = text;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!path.empty()) path.pop_back();
            if (in.name() == QLatin1String("response") && (calendar || addressbook)) {
                // Worked out at the end tag, since href and the properties may come in either
                // order. A calendar without listed components counts for both events and to-dos;
                // one listing only VTODO goes to the to-do list alone.
                current.Name = LastSegment(QUrl(QString::fromStdString(Absolute(base, href))));
                // Some servers give address books a component list too: only a calendar holds events.
                if (!calendar) current.Events = current.ToDos = false;
                else if (!components) current.Events = current.ToDos = true;
                current.Cards = addressbook;
                if (!current.Name.empty()) answer.Collections.push_back(current);
            }
        }
    }
    return answer;
}

TDiscovery DiscoverCollections(const TSyncSettings& s, const std::string& password) {
    TDiscovery result;
    QNetworkAccessManager nam;
    std::map<QNetworkReply*, int> asked;
    // The password goes only where the server asks for it, once per request: a
    // second question means it was refused.
    QObject::connect(&nam, &QNetworkAccessManager::authenticationRequired, &nam,
                     [&](QNetworkReply* reply, QAuthenticator* auth) {
                         // The first question finds 0 and gets the password; the second finds 1
                         // and leaves the authenticator untouched, on which Qt ends the request
                         // with an authentication error that FailureOf reports as Password.
                         if (asked[reply]++ > 0) return;
                         auth->setUser(QString::fromStdString(s.User));
                         auth->setPassword(QString::fromStdString(password));
                     });
    auto fail = [&](const TReply& r) {
        result.Failure = FailureOf(r);
        // An answer can be unusable without being an error: status 200 to the first request passes
        // FailureOf as None, yet the caller must see a failure.
        if (result.Failure == TSyncFailure::None) result.Failure = TSyncFailure::Other;
        result.Message = result.Failure == TSyncFailure::Other
                             ? "The server " + s.Server + " gave no list of its collections (" +
                                   (r.Status ? "HTTP " + std::to_string(r.Status) : r.ErrorText) + ")."
                             : SyncFailureText(result.Failure, s, "");
        // When a later home fails, the collections of earlier homes are dropped, so a failure
        // never comes with a partial list.
        result.Collections.clear();
        return result;
    };
    const QUrl server(QString::fromStdString(s.Server));
    TReply r = Propfind(nam, server, 0);
    // 207 is Multi-Status, the WebDAV answer that carries the property list.
    if (FailureOf(r) != TSyncFailure::None || r.Status != 207) return fail(r);
    TDavAnswer first = ReadDavAnswer(r.Body, s.Server);
    std::vector<std::string> homes = first.Homes;
    if (homes.empty() && !first.Principal.empty()) {
        r = Propfind(nam, QUrl(QString::fromStdString(first.Principal)), 0);
        if (FailureOf(r) != TSyncFailure::None) return fail(r);
        homes = ReadDavAnswer(r.Body, first.Principal).Homes;
    }
    // A server that names no homes keeps the collections where it was asked.
    if (homes.empty()) homes.push_back(s.Server);
    for (const std::string& home : homes) {
        // Depth 1 brings the home's direct members. The home itself is among the responses too,
        // but is passed over unless it is typed as a calendar or address book.
        r = Propfind(nam, QUrl(QString::fromStdString(home)), 1);
        if (FailureOf(r) != TSyncFailure::None) return fail(r);
        for (TCollection& c : ReadDavAnswer(r.Body, home).Collections) result.Collections.push_back(std::move(c));
    }
    // Stable, so the server's order remains within each group.
    std::stable_sort(result.Collections.begin(), result.Collections.end(),
                     [](const TCollection& a, const TCollection& b) { return !a.Cards && b.Cards; });
    return result;
}

TSyncCollectionsDlg::TSyncCollectionsDlg(const std::vector<TCollection>& found, const TSyncSettings& current) {
    const tk::Built b = tk::BuildForm(*this, CollectionsDesc());
    CalendarBox = b.Get<tk::ComboBox>("CalendarBox");
    ToDoBox = b.Get<tk::ComboBox>("ToDoBox");
    AddressBox = b.Get<tk::ComboBox>("AddressBox");
    OKBtn = b.Get<tk::Button>("OKBtn");
    CancelBtn = b.Get<tk::Button>("CancelBtn");
    // A collection that takes both events and to-dos appears in the first two lists, and the same
    // one may be chosen in both.
    Fill(CalendarBox, CalendarNames, found, [](const TCollection& c) { return c.Events; }, current.Calendar);
    Fill(ToDoBox, ToDoNames, found, [](const TCollection& c) { return c.ToDos; }, current.ToDos);
    Fill(AddressBox, AddressNames, found, [](const TCollection& c) { return c.Cards; }, current.AddressBook);
    Created();
}

// Each getter must pair a box with the names vector filled for it, as the index means nothing in
// another list.
std::string TSyncCollectionsDlg::Calendar() const { return Chosen(CalendarBox, CalendarNames); }
std::string TSyncCollectionsDlg::ToDos() const { return Chosen(ToDoBox, ToDoNames); }
std::string TSyncCollectionsDlg::AddressBook() const { return Chosen(AddressBox, AddressNames); }
