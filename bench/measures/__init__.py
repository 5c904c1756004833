"""The measures of the benchmark suite, one module each."""
