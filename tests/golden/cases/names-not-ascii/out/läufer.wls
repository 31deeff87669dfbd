\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{mainb@{b}{B}{beta}{}{main}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
