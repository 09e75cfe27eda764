#include "engine/WorkerCount.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace WorkerCount {

namespace {

std::atomic<int> chosenForProcess{0};

bool isCount(int count)
{
    return count >= 1 && count <= largest;
}

} // namespace

int cores()
{
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int automatic(Kind kind)
{
    return kind == Kind::Extraction ? std::min(cores(), extractionLimit) : cores();
}

int resolve(Kind kind, int chosen)
{
    if (isCount(chosen))
        return chosen;
    const int forProcess = chosenForProcess.load();
    return isCount(forProcess) ? forProcess : automatic(kind);
}

void setPreferred(int count)
{
    chosenForProcess = isCount(count) ? count : 0;
}

int preferred()
{
    return chosenForProcess.load();
}

} // namespace WorkerCount
