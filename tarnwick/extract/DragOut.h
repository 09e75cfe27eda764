#pragma once

class Form1;
class QMimeData;
class RunReport;

/// Extracts `window`'s selected rows, with the unzip options in effect, into a fresh folder
/// inside the private temporary folder and returns that folder's content as file URLs
/// (text/uri-list), for a drag out to a file manager or the desktop. The run reports through
/// `report`. nullptr when nothing is selected, no private folder can be had or nothing came
/// out.
QMimeData *extractForDrag(Form1 &window, RunReport &report);
