\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
