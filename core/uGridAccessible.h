#pragma once

// Screen readers see a grid as the pupil does: only its shown columns, in
// their shown order, with their captions. Qt's own description of a table
// view lists every column of the model, hidden ones (record ids, note ids
// under the "*" buttons) included.
//
class QTableView;

// Gives the view that description (and every table view described later,
// the factory once installed).
void UseGridAccessibility(QTableView* view);
