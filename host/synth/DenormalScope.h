#pragma once
// Flushes denormal floats to zero (FTZ and DAZ) for the length of a scope on the calling
// thread and restores the caller's setting when the scope ends. The processing entries hold
// one, so filters and envelopes that decay towards zero never slow down on denormals, and
// the host's own floating-point mode is left as it was. No-op on targets without SSE.

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define TARVO_HAS_MXCSR 1
#endif

class DenormalScope {
public:
    DenormalScope() {
#ifdef TARVO_HAS_MXCSR
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | kFlushToZero | kDenormalsAreZero);
#endif
    }
    ~DenormalScope() {
#ifdef TARVO_HAS_MXCSR
        _mm_setcsr(saved_);
#endif
    }
    DenormalScope(const DenormalScope&) = delete;
    DenormalScope& operator=(const DenormalScope&) = delete;

private:
#ifdef TARVO_HAS_MXCSR
    static constexpr unsigned kFlushToZero = 0x8000;
    static constexpr unsigned kDenormalsAreZero = 0x0040;
    unsigned saved_ = 0;
#endif
};
