# The hardening Debian builds its packages with (dpkg-buildflags, hardening=+all): checked libc
# calls, a stack protector, and relocations resolved at start and then made read-only. Left out
# of the sanitizer and fuzz builds, whose own instrumentation it would get in the way of.
if(NOT TARNWICK_SANITIZE AND NOT TARNWICK_FUZZ)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
