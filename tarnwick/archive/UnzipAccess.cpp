/*
 * Forwards to Form3's static accessor, so callers share one control's state.
 */
#include "tarnwick/archive/UnzipAccess.h"

#include "tarnwick/forms/Form3.h"

UnzipControl &unzipControl()
{
    return Form3::DUZ();
}
