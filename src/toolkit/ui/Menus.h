#pragma once
// The menu bar of a form. Captions use '&' for the underlined key; a caption of
// "-" is a separator line. Shortcuts are written as "Ctrl+P" or "F1". A top
// menu's OnClick runs when it opens (to enable its items).
#include "toolkit/ui/Controls.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

namespace tk {

class MenuItem : public QObject {
public:
    std::string Name() const { return StdStr(objectName()); }
    std::string Caption() const { return Text; }
    void SetCaption(const std::string& c);
    std::string ShortCut() const { return Keys; }
    void SetShortCut(const std::string& keys);
    bool Checked() const;
    void SetChecked(bool c);
    bool Enabled() const;
    void SetEnabled(bool e);
    bool Visible() const;
    void SetVisible(bool v);
    bool IsSeparator() const { return Text == "-"; }

    // Adds an item below this one (this one becomes a menu).
    MenuItem* Add(const std::string& name, const std::string& caption, const std::string& shortcut = {},
                  TNotifyEvent onClick = {});
    MenuItem* AddSeparator();
    int Count() const { return int(Children.size()); }
    MenuItem* Items(int i) const { return Children.at(size_t(i)); }
    MenuItem* Find(const std::string& name);
    MenuItem* Parent() const { return Up; }

    // As the user choosing it: runs OnClick when enabled (a menu: as it opens).
    void Click();
    QAction* Action() const { return Act; }
    QMenu* SubMenu() const { return Sub; }
    TNotifyEvent OnClick;

private:
    friend class MainMenu;
    MenuItem(QObject* owner, MenuItem* up, const std::string& name, const std::string& caption);
    void MakeMenu(QWidget* parentWidget);
    std::string Text, Keys;
    MenuItem* Up;
    QAction* Act = nullptr;
    QMenu* Sub = nullptr;
    std::vector<MenuItem*> Children;
};

class Form;

class MainMenu : public QObject {
public:
    // Attaches itself to the form as its menu bar.
    explicit MainMenu(Form* owner);
    std::string Name() const { return StdStr(objectName()); }
    void SetName(const std::string& n) { setObjectName(QStr(n)); }
    MenuItem* Add(const std::string& name, const std::string& caption);
    int Count() const { return int(Top.size()); }
    MenuItem* Items(int i) const { return Top.at(size_t(i)); }
    // Any item of the menu by name, null when none.
    MenuItem* Find(const std::string& name);
    QMenuBar* Bar() const { return MenuBar; }

private:
    QMenuBar* MenuBar;
    std::vector<MenuItem*> Top;
};

} // namespace tk
