/*
 * Gives each table the same number of numbered records, then sets the counts kept beside the
 * tables.
 */
#pragma once
// The records the user-file benchmarks fill the tables with: n of each kind.
#include <string>

#include "storage/UserFile.h"

inline void FillBenchTables(TUserData& data, size_t n) {
    // Wider than the 16-bit counts: at n = 65535 a uint16_t would wrap to 0 and never end the
    // loop.
    for (size_t i = 1; i <= n; ++i) {
        TAddressRec a{};
        a.LastName = "Name " + std::to_string(i);
        a.Notes = std::string(200, 'n');
        data.Addresses.InsertCopy(i, a);
        TToDoRec t{};
        t.ItemNo = static_cast<uint16_t>(i);
        t.Text = "to do " + std::to_string(i);
        data.ToDos.InsertCopy(i, t);
        TEventRec e{};
        e.DateTime = 739263 + static_cast<double>(i);
        e.Descript = "event " + std::to_string(i);
        data.Events.InsertCopy(i, e);
    }
    // Set, not added to, so the tables must start empty and n fit 16 bits.
    data.AddrCount = data.ToDoCount = data.EventCount = static_cast<uint16_t>(n);
}
