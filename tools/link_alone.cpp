// Nothing of its own: the shared objects yk_<layer>_alone are made of one
// layer's library and link only against the layers it declares, so a call
// into any other layer is an undefined symbol.
