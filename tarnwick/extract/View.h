#pragma once

class Form1;

/// "&View Selected File" (and the toolbar's view button): refuses unless exactly one row is
/// selected, then views that row.
void viewCommand(Form1 &window);

/// Views row `row` of the window: extracts the row's own entry (without its folders) into the
/// private temporary folder, remembers the copy in List2 (deleted when the window closes) and
/// opens it with the configured viewer, or with the desktop's application for its type when
/// "Viewer Default" is "1" and it is not a program. A row without an entry opens nothing.
void viewRow(Form1 &window, int row);
