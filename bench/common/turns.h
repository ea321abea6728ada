#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

// The measured work and its peer take turns, the one that goes first alternating, so
// that a change in the machine's load tilts neither side. Each callable runs its pass
// and returns the seconds it measured.
class Turns {
public:
    template <class Peer, class Work>
    double take(Peer&& peer, Work&& work)
    {
        if (m_turns % 2 == 0)
            m_peer += peer();
        const double seconds = work();
        m_work += seconds;
        if (m_turns % 2 == 1)
            m_peer += peer();
        ++m_turns;
        return seconds;
    }

    // Counters "ratio" (work / peer), "plain_ms" and, when `workName` is given,
    // "<workName>_ms": the averages of a turn.
    void report(benchmark::State& state, const char* workName = nullptr) const
    {
        state.counters["ratio"] = m_work / m_peer;
        state.counters["plain_ms"] = 1000.0 * m_peer / m_turns;
        if (workName)
            state.counters[std::string(workName) + "_ms"] = 1000.0 * m_work / m_turns;
    }

private:
    double m_work = 0;
    double m_peer = 0;
    int m_turns = 0;
};

} // namespace bench
