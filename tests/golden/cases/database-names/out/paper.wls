\WordlarkEntry{maina@{a}{A}{from db.x}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{mainb@{b}{B}{from db.gdf}{}{main}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
