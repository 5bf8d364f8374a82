/*
 * Registers the to-do window's factory and its record-showing function under twToDo.
 */
#include "todo/ToDoInstall.h"

#include "todo/ToDoWindow.h"
#include "windows/ToolWindows.h"

void InstallToDo() {
    RegisterToolWinClass(twToDo, [] { return new TToDoWin(); });
    SetShowRecord(twToDo, ShowToDoItem);
}
