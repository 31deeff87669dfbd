\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\WordlarkPage{p}{12
}}|WordlarkNull}{0}
\WordlarkEntry{mainb@{b}{B}{beta}{}{main}{n}{\WordlarkPage{p}{
}}|WordlarkNull}{0}
