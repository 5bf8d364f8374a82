#include "toolkit/ui/Menus.h"

#include "toolkit/ui/Form.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace tk {

MenuItem::MenuItem(QObject* owner, MenuItem* up, const std::string& name, const std::string& caption)
    : QObject(owner), Text(caption), Up(up) {
    setObjectName(QStr(name));
    // A separator carries no text: styles draw a separator's text as a heading.
    Act = new QAction(caption == "-" ? QString() : QStr(caption), this);
    if (caption == "-") Act->setSeparator(true);
    // A checked item stays as the code set it: choosing it only runs OnClick.
    QObject::connect(Act, &QAction::triggered, this, [this] {
        if (Act->isCheckable()) Act->setChecked(Checked());
        if (!Sub && OnClick) OnClick(nullptr);
    });
}

void MenuItem::MakeMenu(QWidget* parentWidget) {
    if (Sub) return;
    Sub = new QMenu(parentWidget);
    Sub->setTitle(QStr(Text));
    Act->setMenu(Sub);
    QObject::connect(Sub, &QMenu::aboutToShow, this, [this] {
        if (OnClick) OnClick(nullptr);
    });
}

void MenuItem::SetCaption(const std::string& c) {
    Text = c;
    Act->setText(c == "-" ? QString() : QStr(c));
    Act->setSeparator(c == "-");
    if (Sub) Sub->setTitle(QStr(c));
}

void MenuItem::SetShortCut(const std::string& keys) {
    Keys = keys;
    Act->setShortcut(QKeySequence(QStr(keys)));
}

bool MenuItem::Checked() const { return property("tkChecked").toBool(); }
void MenuItem::SetChecked(bool c) {
    setProperty("tkChecked", c);
    Act->setCheckable(true);
    Act->setChecked(c);
}
bool MenuItem::Enabled() const { return Act->isEnabled(); }
void MenuItem::SetEnabled(bool e) { Act->setEnabled(e); }
bool MenuItem::Visible() const { return Act->isVisible(); }
void MenuItem::SetVisible(bool v) { Act->setVisible(v); }

MenuItem* MenuItem::Add(const std::string& name, const std::string& caption, const std::string& shortcut,
                        TNotifyEvent onClick) {
    QWidget* host = nullptr;
    for (QObject* o = parent(); o && !host; o = o->parent())
        if (auto* m = dynamic_cast<MainMenu*>(o)) host = m->Bar();
    MakeMenu(host);
    auto* item = new MenuItem(this, this, name, caption);
    if (!shortcut.empty()) item->SetShortCut(shortcut);
    item->OnClick = std::move(onClick);
    Sub->addAction(item->Act);
    // The form carries the action too, so its shortcut works while the menu is
    // closed, and from the program's other windows (a view or the notebook in
    // front); a modal dialog still holds the keys while it is open.
    if (host && host->window()) {
        item->Act->setShortcutContext(Qt::ApplicationShortcut);
        host->window()->addAction(item->Act);
    }
    Children.push_back(item);
    return item;
}

MenuItem* MenuItem::AddSeparator() { return Add("", "-"); }

MenuItem* MenuItem::Find(const std::string& name) {
    if (Name() == name) return this;
    for (MenuItem* c : Children)
        if (MenuItem* f = c->Find(name)) return f;
    return nullptr;
}

void MenuItem::Click() {
    if (!Act->isEnabled()) return;
    if (OnClick) OnClick(nullptr);
}

namespace {

// A menu opens with Alt and its letter, F10 or the mouse. Once a keyboard visit
// of the bar has ended (Alt+V, Esc, Esc) the bar may still hold the keyboard,
// and it would take a plain letter as a menu's letter: "f" would open File and
// "x" run Exit. A printable key with no menu highlighted therefore goes no
// further, and the bar gives the keyboard back to its window.
class BarLetters : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* bar = static_cast<QMenuBar*>(o);
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) return false;
        if (k->text().isEmpty() || !k->text().front().isPrint() || bar->activeAction()) return false;
        bar->clearFocus();
        if (QWidget* w = bar->window()) w->setFocus(Qt::OtherFocusReason);
        e->accept();
        return true;
    }
};

} // namespace

MainMenu::MainMenu(Form* owner) : QObject(owner) {
    MenuBar = new QMenuBar(owner);
    MenuBar->installEventFilter(new BarLetters(MenuBar));
    owner->SetMenu(this, MenuBar);
}

MenuItem* MainMenu::Add(const std::string& name, const std::string& caption) {
    auto* item = new MenuItem(this, nullptr, name, caption);
    item->MakeMenu(MenuBar);
    MenuBar->addAction(item->Act);
    Top.push_back(item);
    // Adding a menu may change the bar's height.
    if (auto* f = dynamic_cast<Form*>(parent())) f->SetMenu(this, MenuBar);
    return item;
}

MenuItem* MainMenu::Find(const std::string& name) {
    for (MenuItem* m : Top)
        if (MenuItem* f = m->Find(name)) return f;
    return nullptr;
}

} // namespace tk
