/*
 * Reads and writes whole files for the sync tests, and keeps one user's data in memory, to be
 * filled through the program's own insert calls and searched by text.
 */
#pragma once
// One device's lists for the sync tests, and file helpers.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "address/AddressList.h"
#include "calendar/Events.h"
#include "todo/ToDoList.h"

inline std::string Slurp(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
inline void Put(const std::string& path, const std::string& text, bool executable = false) {
    std::ofstream(path, std::ios::binary) << text;
    if (executable) std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

struct TestDevice {
    TUserData Data;
    void Event(const char* what, int day) {
        TEventRec e{};
        e.DateTime = MakeDate(2027, 1, day) + MakeTime(9, 0, 0, 0);
        e.Descript = what;
        InsertEvent(Data, e);
    }
    void ToDo(const char* what, uint8_t sub = 0) {
        TToDoRec t{};
        t.ItemNo = sub ? static_cast<uint16_t>(Data.ToDos.Size()) : static_cast<uint16_t>(Data.ToDos.Size() + 1);
        t.SubNo = sub;
        t.Text = what;
        InsertToDo(Data, t);
    }
    void Person(const char* first, const char* last) {
        TAddressRec a{};
        a.FirstName = first;
        a.LastName = last;
        AddAddress(Data, a);
    }
    int FindEvent(std::string_view what) const {
        // Positions start at 1, which leaves 0 free to mean not found.
        for (size_t i = 1; i <= Data.Events.Size(); ++i)
            if (Data.Events[i]->Descript.view() == what) return static_cast<int>(i);
        return 0;
    }
};
