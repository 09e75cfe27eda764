#pragma once

class UnzipControl;

/// The program's one unzip control, created on first use and kept until the program ends.
/// The extract dialog that carries it later takes over this accessor.
UnzipControl &unzipControl();
