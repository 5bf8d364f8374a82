// Importing a large address book and calendar: reading the file and putting the
// records in their places (one pass over the list, not a sort per record), next
// to adding the same number of people one at a time by hand into a full book.
#include <benchmark/benchmark.h>

#include <string>

#include "address/AddressList.h"
#include "interchange/Interchange.h"
#include "toolkit/core/Dialogs.h"

namespace {

std::string Cards(int n) {
    std::string vcf;
    vcf.reserve(size_t(n) * 120);
    for (int i = 0; i < n; ++i) {
        // Names in no order, some shared, so the merge has real work.
        const unsigned k = (unsigned(i) * 2654435761u) % 50000u;
        vcf += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Name" + std::to_string(k) + ";Person" + std::to_string(i % 97) +
               "\r\nTEL;TYPE=HOME:555-" + std::to_string(i) + "\r\nEND:VCARD\r\n";
    }
    return vcf;
}

std::string Events(int n) {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    for (int i = 0; i < n; ++i) {
        const unsigned k = (unsigned(i) * 2654435761u) % 3650u;
        char start[32];
        std::snprintf(start, sizeof start, "%04u%02u%02uT%02u%02u00", 2026 + k / 365, 1 + (k / 28) % 12, 1 + k % 28,
                      8 + i % 10, (i * 7) % 60);
        ics += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "@bench\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start +
               "\r\nSUMMARY:Meeting " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
    }
    return ics + "END:VCALENDAR\r\n";
}

std::string ToDos(int n) {
    std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//EN\r\n";
    for (int i = 0; i < n; ++i)
        ics += "BEGIN:VTODO\r\nUID:t" + std::to_string(i) + "@bench\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Task " +
               std::to_string((unsigned(i) * 2654435761u) % 100000u) + "\r\nEND:VTODO\r\n";
    return ics + "END:VCALENDAR\r\n";
}

// Reads the text and adds every record to empty lists.
template <std::string (*Make)(int), int TImportReport::*Added>
void Import(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string text = Make(n);
    for (auto _ : state) {
        TUserData data;
        data.DataValid = true;
        TImportBatch batch = ReadImportText(text, data);
        TImportReport report = batch.Report;
        ApplyImport(data, batch, report);
        if (report.*Added != n) state.SkipWithError("not every record was added");
        benchmark::DoNotOptimize(data.AddrCount + data.EventCount);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
void ImportCards(benchmark::State& state) { Import<Cards, &TImportReport::Addresses>(state); }
void ImportEvents(benchmark::State& state) { Import<Events, &TImportReport::Events>(state); }
BENCHMARK(ImportCards)->Arg(4000)->Arg(16000)->Arg(65535)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportEvents)->Arg(4000)->Arg(65535)->Unit(benchmark::kMillisecond);
// A first sync of a long to-do list: every item looked up by its UID first.
void ImportToDos(benchmark::State& state) { Import<ToDos, &TImportReport::ToDos>(state); }
BENCHMARK(ImportToDos)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// One person added by hand to a book of 65,534.
void AddOneToAFullBook(benchmark::State& state) {
    TUserData data;
    data.DataValid = true;
    TImportBatch batch = ReadImportText(Cards(65534), data);
    TImportReport report = batch.Report;
    ApplyImport(data, batch, report);
    TAddressRec a{};
    a.FirstName = "Aaron";
    a.LastName = "Name25000";
    for (auto _ : state) {
        AddAddress(data, a);
        state.PauseTiming();
        DeleteAddress(data, data.AddrCurrent);
        state.ResumeTiming();
    }
}
BENCHMARK(AddOneToAFullBook)->Unit(benchmark::kMillisecond);

// The same person added the way the list used to take one: at the end, then the
// whole exchange sort (every pair compared), for the ratio.
void AddOneBySortingTheBook(benchmark::State& state) {
    TUserData data;
    data.DataValid = true;
    TImportBatch batch = ReadImportText(Cards(static_cast<int>(state.range(0))), data);
    TImportReport report = batch.Report;
    ApplyImport(data, batch, report);
    TAddressRec a{};
    a.FirstName = "Aaron"; // first in the order: the sort has to move it
    a.LastName = "Name25000";
    for (auto _ : state) {
        data.Addresses.InsertCopy(data.Addresses.Size() + 1, a);
        ++data.AddrCount;
        SortAddresses(data, false, 0);
        state.PauseTiming();
        for (size_t i = 1; i <= data.AddrCount; ++i)
            if (data.Addresses[i]->FirstName == "Aaron") {
                DeleteAddress(data, static_cast<uint16_t>(i));
                break;
            }
        state.ResumeTiming();
    }
}
BENCHMARK(AddOneBySortingTheBook)->Arg(4000)->Arg(16000)->Arg(65534)->Unit(benchmark::kMillisecond);

} // namespace
