// Placeholder until the first core class lands.
