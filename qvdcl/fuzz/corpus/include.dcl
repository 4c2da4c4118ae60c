@include "fuzz.dcl"
@include "missing.dcl"
x : dialog { ok_only; }
