#pragma once

class QWidget;

// A scoped guard: disables the widget (a button) for as long as the guard
// lives and enables it again however the scope is left. A null widget is
// tolerated. Declare it as a local object of the slot that must not run
// twice at once. GUI thread only.
class ButtonStateSwitch
{
public:
    explicit ButtonStateSwitch(QWidget *widget);
    virtual ~ButtonStateSwitch();
    ButtonStateSwitch(const ButtonStateSwitch &) = delete;
    ButtonStateSwitch &operator=(const ButtonStateSwitch &) = delete;

private:
    QWidget *m_pWidget;
};
