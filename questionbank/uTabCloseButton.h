#pragma once

class QTabWidget;

// The close button Qt puts on a closable page's tab reads as a button
// without a name and is out of reach of the keyboard: it gets the name
// "关闭" and the page's caption, and Tab reaches it right after the tabs.
// On tabs thick enough (`fullTarget`) it also grows to a whole click target.
void MakeTabCloseButtonAccessible(QTabWidget* tabs, int index, bool fullTarget = false);

// Shows the close button on the current page's tab only: from now on as the
// page changes, and at once for the tabs there are. Run it again after adding
// pages (their buttons come visible).
void ShowCloseButtonOnCurrentTabOnly(QTabWidget* tabs);
