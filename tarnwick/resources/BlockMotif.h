#pragma once

class QPainter;

// The program's emblem: two multi-coloured striped blocks, each with a zipper and its pull,
// drawn pixel-aligned into the square (0, 0, size, size).
void drawBlockMotif(QPainter &p, int size);
