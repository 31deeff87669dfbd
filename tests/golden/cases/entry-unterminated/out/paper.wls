\WordlarkEntry{mainb@{b}{B}{beta}{}{main}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
