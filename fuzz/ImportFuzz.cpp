// The iCalendar and vCard importers from any text: never a crash. What an
// import adds exports and imports again to a fixed point: after one round trip
// (which may still change a text, a quote in a postal address for one) another
// gives the same lists and the same text.
#include <libical/ical.h>

#include <ctime>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "storage/UserFile.h"
#include "interchange/Interchange.h"
#include "toolkit/core/Clock.h"

namespace {

struct Lists {
    TUserData Data;
    Lists() { SetNewUserDefaults(Data); }
    ~Lists() { FreeUserData(Data); }
    void Add(const TImportBatch& batch) {
        TImportReport report;
        ApplyImport(Data, batch, report);
        fuzz::Check(Data.EventCount == Data.Events.Size() && Data.ToDoCount == Data.ToDos.Size() &&
                        Data.AddrCount == Data.Addresses.Size(),
                    "counts differ from the tables");
    }
    std::string Export() const { return ExportICalendar(Data) + ExportVCards(Data); }
    // The lists that an export of these imports to.
    void ImportExportOf(const Lists& from) {
        Add(ReadICalendar(ExportICalendar(from.Data), Data));
        Add(ReadVCards(ExportVCards(from.Data)));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    tk::FixClock({2026, 3, 4, 10, 0, 0, 0}); // exports carry the time they were made
    // glibc keeps its copy of the zone from the first call; made here, it is not
    // a new allocation for the leak check to chase after the first input.
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(in), size);
    Lists first;
    first.Add(ReadImportText(text, first.Data));
    Lists second, third;
    second.ImportExportOf(first);
    third.ImportExportOf(second);
    fuzz::Check(third.Data.EventCount == second.Data.EventCount && third.Data.ToDoCount == second.Data.ToDoCount &&
                    third.Data.AddrCount == second.Data.AddrCount,
                "a second round trip changed the lists");
    fuzz::Check(third.Export() == second.Export(), "a second round trip changed the exported text");
    return 0;
}
