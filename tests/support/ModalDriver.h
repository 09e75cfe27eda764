#pragma once

#include <functional>

class QWidget;

/// Runs `act` on the next modal window once it is shown (from the event loop of its exec()),
/// so a test can inspect and answer a real dialog. Gives up after `attempts` polls.
void onNextModal(std::function<void(QWidget *modal)> act, int attempts = 500);
