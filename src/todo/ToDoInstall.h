#pragma once
// Hooks the To Do notebook in: the toolbar's To Do spot and View > To Do List
// open it as the to-do tool window.
void InstallToDo();
