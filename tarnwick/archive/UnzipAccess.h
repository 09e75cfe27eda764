#pragma once

class UnzipControl;

/// The program's one unzip control, created on first use and kept until the program ends.
/// It is the one the extract dialog carries (Form3::DUZ).
UnzipControl &unzipControl();
