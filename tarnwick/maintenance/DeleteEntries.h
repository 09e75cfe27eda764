#pragma once

class Form1;

/// The Delete command (toolbar and "&Delete From Zip File"): makes sure an archive is shown and
/// the focused row is selected, then deletes the selected rows under the hourglass.
void deleteCommand(Form1 &window);

/// Deletes the selected rows of `window`: every row selected offers to
/// delete the archive file itself; otherwise the entries are confirmed in Form2, deleted by the
/// zip control and the window is listed again.
void deleteSelected(Form1 &window);
