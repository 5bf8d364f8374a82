/*
 * Registers a factory that makes a new TToDoWin for twToDo.
 */
#include "todo/ToDoInstall.h"

#include "main/ToolWindows.h"
#include "todo/ToDoWindow.h"

void InstallToDo() {
    RegisterToolWinClass(twToDo, [] { return new TToDoWin(); });
}
