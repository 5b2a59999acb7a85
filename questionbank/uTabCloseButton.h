#pragma once

class QTabWidget;

// Names the close button Qt puts on a closable page's tab, which otherwise
// reads as a button without a name.
void NameTabCloseButton(QTabWidget* tabs, int index);
