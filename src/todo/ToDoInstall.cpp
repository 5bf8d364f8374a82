#include "todo/ToDoInstall.h"

#include "windows/ToolWindows.h"
#include "todo/ToDoWindow.h"

void InstallToDo() {
    RegisterToolWinClass(twToDo, [] { return new TToDoWin(); });
    SetShowRecord(twToDo, ShowToDoItem);
}
