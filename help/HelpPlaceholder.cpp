// The About and Manual windows live here.
