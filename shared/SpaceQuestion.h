#pragma once

#include <QString>
#include <QtGlobal>

namespace Unzip {
struct Callback;
}

/// A size as the space question shows it: "512 bytes", "4.2 GB" (units of 1024).
QString spaceSizeText(qint64 bytes);

/// Answers the unzip control's space question (code 22) for one run: asks the user whether to
/// extract although the files need more than is free (reply 1 on Yes). A Yes serves the rest of
/// the run, so a run of one action per entry asks once.
class SpaceAsker
{
public:
    void start() { agreed_ = false; }
    void answer(Unzip::Callback &event);

private:
    bool agreed_ = false;
};
