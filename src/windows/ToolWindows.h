#pragma once
// The window side of the tool-window registry: each kind's window unit registers
// how to make its window; ShowToolWin opens it at its remembered place, pulled
// onto the screen, and closes it again. While a tool window lives, its moves
// update WinPos and its activations its rank. Also the drag-to-move routines of
// the borderless windows and the arrow sound.
#include <functional>
#include <string>

#include <QPoint>
#include <Qt>

#include "data/UserData.h"
#include "windows/ToolWins.h"

class QWidget;

// Makes a new, hidden window of a kind (owned by the application; ShowToolWin
// frees it when closed).
using TToolWinMaker = std::function<QWidget*()>;
// An empty maker unregisters the kind: its commands are then disabled.
void RegisterToolWinClass(TToolWinKind kind, TToolWinMaker maker);
bool ToolWinClassRegistered(TToolWinKind kind);

// Opens (creates) or closes (releases) the window of a kind; nothing when it
// already exists or not as asked. An opened window is placed at WinPos[kind],
// pulled onto the screen (tk::KeepOnScreen) and shown when `visible`.
void ShowToolWin(TToolWinKind kind, bool open, bool visible, TUserData& data = UserData);
QWidget* ToolWinWidget(TToolWinKind kind);
// Closes every open tool window.
void CloseAllToolWins(TUserData& data = UserData);
// Raises and activates an open window.
void BringToolWinToFront(TToolWinKind kind);
// Opens the window of a kind (under the hourglass) and brings it to the front.
void OpenToolWin(TToolWinKind kind);
// The kind's toolbar spot and View menu item: its registered open command, else OpenToolWin.
void RunOpenCommand(TToolWinKind kind);
// Raises the shown tool windows, the front-most last, without activating them:
// after the main window was raised over them (a second start of the program).
// Without a window manager nothing else puts them back above it.
void RaiseToolWindows(const TUserData& data = UserData);
// Call right after reopening windows in bulk. The windowing system activates the
// new windows later, from the event loop; those activations answer the reopening
// and are not the user's, so RestoringWins stays set (the ranks held) for
// RestoreSettleMs of event-loop time, then clears.
constexpr int RestoreSettleMs = 500;
void KeepRanksUntilRestoreSettles();

// Drag-to-move by a label: wired to its mouse down / move / up. Only the left
// button drags; an outline follows the mouse over every window and the window
// moves when the button is released. x, y are in the sender's coordinates.
void DragMoveBegin(QWidget* form, QWidget* sender, Qt::MouseButton button, int x, int y);
void DragMoveTrack(QWidget* form, QWidget* sender, int x, int y);
void DragMoveEnd(QWidget* form, QWidget* sender, int x, int y);
bool DragMoveActive();

namespace tk {
class Label;
}
// The title label of a borderless window: its hint, and the drag routines on its
// mouse down / move / up.
void WireMoveLabel(QWidget* form, tk::Label* label, const std::string& hint);
// The close icon of a tool window: its hint; a click runs `before` (the views
// hide their pop-up list) and closes the window of that kind.
void WireCloseIcon(tk::Label* icon, TToolWinKind kind, const std::string& hint, std::function<void()> before = {});

// The click of the previous/next arrows: "zelta.wav" when the preference is on.
void PlayArrowSound(const TUserData& data = UserData);
// Tests watch what is played; the default is the toolkit's asynchronous player.
void SetArrowSoundPlayer(std::function<void(const std::string& path)> player);
