#pragma once
// A page that must not be left without asking (an exam with unsent answers) implements this. Every
// way back that the program handles for the whole window (Alt+Left, the mouse's back button) and
// closing the window ask the page on top first; the page's own back arrow and Escape key should
// ask through the same function.
//
// confirmLeave() may show a dialog and wait; it must check that its page still exists after each
// wait, and answer false at once when a question is already open, so that pressing back twice never
// stacks two dialogs. True lets the caller go back (or close the window).
#include <QCoroTask>

class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;
    virtual QCoro::Task<bool> confirmLeave() = 0;
};
